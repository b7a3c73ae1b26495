#pragma once

#include "platform/BoundedAnswer.h"
#include "routing/Rule.h"

#include <QList>
#include <QWidget>

class BrowserDetector;
class ChooserQueue;
class DisplayServer;
class InstalledAppDetector;
class QCheckBox;
class QComboBox;
class QIcon;
class QLabel;
class QPushButton;
class QTimer;
class Workspace;

// The small window that asks which browser opens a link: the link, where it came from, one
// button per browser and per profile with its key, in the order, without the hidden ones and with
// the keys of the user's arrangement (else every one in the browser list's order and 1 to 9 for
// the first nine), or one per target of the rule that asks among them, and "Remember for <host>"
// with the choice of this host or this site and its subdomains. It shows the chooser queue's
// current link, appears when one arrives, and leaves when none is left. Keys: a button's letter or
// digit picks it, Up/Down and Tab move, Return opens the selected browser, Shift+Return opens it
// in a private window, Ctrl+C copies the link, Escape closes without opening.
class ChooserWindow : public QWidget {
    Q_OBJECT
public:
    // Each browser's icon is the one its entry in `workspace` names.
    ChooserWindow(ChooserQueue &queue, BrowserDetector &browsers, InstalledAppDetector &apps,
                  const Workspace &workspace, DisplayServer &display, QWidget *parent = nullptr);
    ~ChooserWindow() override;

    // For tests and tools.
    const QList<QPushButton *> &browserButtons() const { return m_buttons; }
    QCheckBox *rememberBox() const { return m_remember; }
    QCheckBox *onlyFromSourceBox() const { return m_onlyFromSource; }
    // "this host" (0) or "this site and its subdomains" (1), for "Remember".
    QComboBox *rememberScopeBox() const { return m_rememberScope; }
    QLabel *linkLabel() const { return m_link; }
    QLabel *countLabel() const { return m_count; }
    QLabel *sourceLabel() const { return m_source; }
    QPushButton *copyLinkButton() const { return m_copy; }
    QPushButton *privateWindowButton() const { return m_private; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCurrent();
    void fillBrowsers();
    void fillLink();
    void fitWidth();
    // The texts of "Remember", with the host elided to `width` where it needs to be.
    void fillRemember(int width);
    void copyLink();
    // `key` is the letter or digit that picks it, empty for none.
    void addBrowserButton(const RuleTarget &target, const QString &key, const QString &title, const QIcon &icon,
                          const QString &spokenName);
    QString spokenTargetName(const RuleTarget &target) const;
    QIcon iconOf(const QString &bundleID);
    void appear(const QString &activationToken);
    void pickAt(int index, bool privateWindow = false);
    // Hides the window, also while it stays for a browser to come to the front.
    void leave();
    bool handleKey(QKeyEvent *event);
    void moveSelection(int step);
    int selectedIndex() const;

    ChooserQueue &m_queue;
    BrowserDetector &m_browsers;
    InstalledAppDetector &m_apps;
    const Workspace &m_workspace;
    // GLib's answers, on the thread that routes links too: a second at most.
    BoundedAnswer<QString> m_iconNames{std::chrono::seconds(1)};
    DisplayServer &m_display;
    QLabel *m_link;
    QLabel *m_source;
    QLabel *m_count;
    QWidget *m_buttonBox;
    QList<QPushButton *> m_buttons;
    // What each button opens, in the order of the buttons.
    QList<RuleTarget> m_targets;
    // The key of each button, in lower case; empty for none.
    QStringList m_keys;
    // The targets of the link on show when a rule asks among some; empty for every browser.
    QList<RuleTarget> m_offered;
    QLabel *m_noBrowsers;
    QPushButton *m_copy;
    QPushButton *m_private;
    // The browser chosen last, which the buttons below act on.
    int m_chosen = 0;
    QCheckBox *m_remember;
    QString m_rememberedHost;
    QComboBox *m_rememberScope;
    QCheckBox *m_onlyFromSource;
    // The focus token to bring the window forward with once it is on the screen.
    QString m_pendingToken;
    bool m_awaitingExpose = false;
    bool m_watchingWindow = false;
    // The display server's time of the latest key press or click in this window.
    unsigned long m_inputTime = 0;
    // Whether the last pick gave the browser a focus token of this window's.
    bool m_pickedWithToken = false;
    // Runs while the window, done, stays for the browser picked to take the focus with its token.
    QTimer *m_handOff;
};

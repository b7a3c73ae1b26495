#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class Autostart;
class BrowserDetector;
class InstalledAppDetector;
class LinksSection;
class PreferencesPage;
class ManagedRules;
class ManagedRulesSection;
class PreviousDefault;
class RecentLinks;
class RecentLinksPage;
struct LaunchRequest;
class ProminentButton;
class QDialog;
class QPushButton;
class QStackedWidget;
class RuleEditorView;
class RulesFileBar;
class RulesListView;
class RulesStore;
class SegmentedControl;
class SettingsFooter;
class SettingsViewState;
class TestLinkPanel;
class TipsBanner;
class UndoBar;
class QAction;

// The field that searches the rules. Escape empties it before it closes anything; Down goes on
// to the rules it found.
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

Q_SIGNALS:
    void downPressed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The caption of the button that makes the recorded previous default browser the default again.
QString restoreDefaultText(const QString &browserName);
// The caption of the default-browser button, by whether Pathwick is the default browser now.
QString defaultBrowserText(bool pathwickIsDefault);

// The whole content of the settings window: the header with the default-browser buttons, then
// two pages: the rules (the getting-started banner, the rules list or the empty state, and the
// list's buttons right under it) and the preferences. Its sizes come from its content at the
// current font: the list always shows at least five rows and takes the height the window gains.
// It presents the rule editor as a window-modal sheet for adding and for editing a rule.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // `defaultBrowser` makes Pathwick the default browser, and gives the default back;
    // `autostart` is the footer's "Start at Login".
    SettingsView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector,
                 PreviousDefault &defaultBrowser, Autostart &autostart, QWidget *parent = nullptr);
    // With a Recent Links page between the two, whose "Open Again in…" hands its requests to
    // `openAgain`.
    struct RecentLinksAccess {
        RecentLinks &links;
        std::function<void(const LaunchRequest &request)> openAgain;
    };
    SettingsView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector,
                 PreviousDefault &defaultBrowser, Autostart &autostart, std::optional<RecentLinksAccess> recent,
                 QWidget *parent = nullptr);
    ~SettingsView() override;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    enum class Page { rules, preferences, recentLinks };
    Page page() const;
    void showPage(Page page);
    // The switch between the pages.
    SegmentedControl *pageSwitch() const { return m_pageSwitch; }

    // Shows the rules an administrator manages above the user's, locked, and locks what of the
    // fallback they set. `managed` outlives the view.
    void setManagedRules(const ManagedRules &managed);
    ManagedRulesSection *managedSection() const { return m_managedSection; }
    RulesFileBar *rulesFileBar() const { return m_rulesFile; }

    SettingsViewState &viewState() const { return *m_state; }
    QWidget *toolbar() const { return m_toolbar; }
    TipsBanner *tipsBanner() const { return m_tipsBanner; }
    QWidget *emptyState() const { return m_emptyState; }
    RulesListView *rulesList() const { return m_rulesList; }
    LinksSection *linksSection() const;
    PreferencesPage *preferences() const { return m_preferences; }
    // None without recent links.
    RecentLinksPage *recentLinks() const { return m_recentLinks; }
    SettingsFooter *footer() const { return m_footer; }
    UndoBar *undoBar() const { return m_undoBar; }
    SearchField *searchField() const { return m_search; }
    // What F1 does: the manual page, unless a host or a test says otherwise.
    void setHelpOpener(std::function<void()> open);
    // Ctrl+Z and Ctrl+Shift+Z over the rules' history.
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }
    TestLinkPanel *testLink() const { return m_testLink; }
    QPushButton *defaultBrowserButton() const;
    // Shown while a previous default browser is recorded.
    QPushButton *restoreDefaultButton() const { return m_restoreDefault; }
    QPushButton *addFirstRuleButton() const { return m_addFirstRule; }
    // The open sheet and its editor, if one is open.
    QDialog *sheet() const;
    RuleEditorView *sheetEditor() const;

protected:
    // The desktop's state may have changed while the window was closed (another process,
    // another program), so what shows it is read again each time the window opens.
    void showEvent(QShowEvent *event) override;
    // The wrapped texts need more height the narrower the window gets.
    void resizeEvent(QResizeEvent *event) override;
    // An import can be undone until the window closes.
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildToolbar();
    void showRestoreOffer();
    void showDefaultState();
    void restorePreviousDefault();
    QWidget *buildEmptyState();
    void showContent();
    QWidget *buildRulesPage();
    void showSteps();
    void addHistoryKeys();
    void addKeys();
    void forgetGoneRules();
    // The least height at which nothing is cut at `width`: the wrapped texts at their height for
    // that width, the list at five rows, everything else at its minimum.
    int leastHeight(int width) const;
    void presentSheet();

    RulesStore &m_store;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
    PreviousDefault &m_previousDefault;
    // The user asked for Pathwick to be the default browser, and the answer is not in yet.
    bool m_startAtLoginWhenDefault = false;
    SettingsViewState *m_state;

    QWidget *m_toolbar;
    TipsBanner *m_tipsBanner;
    SegmentedControl *m_pageSwitch;
    QStackedWidget *m_pages;
    PreferencesPage *m_preferences;
    RecentLinksPage *m_recentLinks = nullptr;
    // The pages in the order the switch shows them.
    QList<Page> m_pageOrder;
    QStackedWidget *m_content;
    QWidget *m_emptyState;
    RulesListView *m_rulesList;
    SettingsFooter *m_footer;
    UndoBar *m_undoBar;
    SearchField *m_search;
    std::function<void()> m_openHelp;
    QAction *m_undo;
    QAction *m_redo;
    TestLinkPanel *m_testLink;
    ProminentButton *m_defaultBrowser;
    QPushButton *m_restoreDefault;
    QPushButton *m_addFirstRule;
    QPointer<QDialog> m_sheet;
    RulesFileBar *m_rulesFile;
    ManagedRulesSection *m_managedSection = nullptr;
    const ManagedRules *m_managed = nullptr;
};

#pragma once

#include <QWidget>

class Autostart;
class BrowserDetector;
class BrowserPicker;
class ChooserSection;
class LinksSection;
class ManagedRules;
class QGridLayout;
class RulesStore;
class StyledLabel;
class SwitchButton;

// The settings that are not rules, one under another: the fallback browser, what is done to a
// link before the rules see it, how the chooser lists the browsers, and the window's and the program's own switches. Every write to
// the store is followed by a save request; "Start at Login" writes the desktop's login entry
// instead. Each group is a caption beside a column of controls, so that the page's width is the
// widest control's and does not change when one of them comes or goes.
class PreferencesPage : public QWidget {
    Q_OBJECT
public:
    PreferencesPage(RulesStore &store, BrowserDetector &detector, Autostart &autostart,
                    QWidget *parent = nullptr);

    BrowserPicker *fallbackPicker() const { return m_fallback; }
    // Where the fallback browser has a private window, or the switch is on.
    SwitchButton *fallbackPrivateSwitch() const { return m_fallbackPrivate; }
    LinksSection *linksSection() const { return m_links; }
    ChooserSection *chooserSection() const { return m_chooser; }
    SwitchButton *tipsSwitch() const { return m_tips; }
    SwitchButton *debugSwitch() const { return m_debug; }
    SwitchButton *startAtLoginSwitch() const { return m_startAtLogin; }
    // Reads the login entry again and shows what it says.
    void showStartAtLogin();
    // Pathwick has just become the default browser: switches Start at Login on, and says why
    // under the switch, until the user switches it off.
    void startAtLoginForDefault();
    StyledLabel *startAtLoginNote() const { return m_startAtLoginNote; }

    // Shows the fallback and the Links settings an administrator set in place of the user's,
    // locked, each group with a line that says so. `managed` outlives the page.
    void setManagedRules(const ManagedRules &managed);
    StyledLabel *fallbackLockedNote() const { return m_fallbackLocked; }
    StyledLabel *linksLockedNote() const { return m_linksLocked; }

    // A further group at the end of the page: `caption` beside `controls`.
    void addGroup(const QString &caption, QWidget *controls);

private:
    void switchStartAtLogin(bool on);
    void showFallbackPrivate();
    void showLocks();
    // What the page shows: the administrator's value where one is set, else the user's.
    QString shownFallback() const;
    bool shownFallbackAsk() const;
    QString shownFallbackProfile() const;

    RulesStore &m_store;
    BrowserDetector &m_detector;
    Autostart &m_autostart;
    QGridLayout *m_grid;
    BrowserPicker *m_fallback;
    SwitchButton *m_fallbackPrivate;
    LinksSection *m_links;
    ChooserSection *m_chooser;
    SwitchButton *m_tips;
    SwitchButton *m_debug;
    SwitchButton *m_startAtLogin;
    StyledLabel *m_startAtLoginNote;
    StyledLabel *m_fallbackLocked;
    StyledLabel *m_linksLocked;
    const ManagedRules *m_managed = nullptr;
};

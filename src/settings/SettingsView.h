#pragma once

#include <QPointer>
#include <QWidget>

class BrowserDetector;
class DesktopIntegration;
class InstalledAppDetector;
class QDialog;
class QPushButton;
class QStackedWidget;
class RuleEditorView;
class RulesListView;
class RulesStore;
class SettingsFooter;
class SettingsViewState;
class TipsBanner;

// The whole content of the settings window: the header with the default-browser button, the
// getting-started banner, the rules list or the empty state, and the footer. It presents the
// rule editor as a window-modal sheet for adding and for editing a rule.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    // `desktop` is asked for becoming the default browser.
    SettingsView(RulesStore &store, BrowserDetector &detector, InstalledAppDetector &appDetector,
                 DesktopIntegration &desktop, QWidget *parent = nullptr);
    ~SettingsView() override;

    QSize minimumSizeHint() const override;

    SettingsViewState &viewState() const { return *m_state; }
    QWidget *toolbar() const { return m_toolbar; }
    TipsBanner *tipsBanner() const { return m_tipsBanner; }
    QWidget *emptyState() const { return m_emptyState; }
    RulesListView *rulesList() const { return m_rulesList; }
    SettingsFooter *footer() const { return m_footer; }
    QPushButton *defaultBrowserButton() const { return m_defaultBrowser; }
    QPushButton *addFirstRuleButton() const { return m_addFirstRule; }
    // The open sheet and its editor, if one is open.
    QDialog *sheet() const;
    RuleEditorView *sheetEditor() const;

private:
    QWidget *buildToolbar();
    QWidget *buildEmptyState();
    void showContent();
    void presentSheet();

    RulesStore &m_store;
    BrowserDetector &m_detector;
    InstalledAppDetector &m_appDetector;
    DesktopIntegration &m_desktop;
    SettingsViewState *m_state;

    QWidget *m_toolbar;
    TipsBanner *m_tipsBanner;
    QStackedWidget *m_content;
    QWidget *m_emptyState;
    RulesListView *m_rulesList;
    SettingsFooter *m_footer;
    QPushButton *m_defaultBrowser;
    QPushButton *m_addFirstRule;
    QPointer<QDialog> m_sheet;
};

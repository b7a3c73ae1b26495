#pragma once

#include "routing/LaunchRequest.h"
#include "routing/Rule.h"
#include "storage/RecentLinks.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class BrowserDetector;
class InstalledAppDetector;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class RulesStore;
class StyledLabel;
class SwitchButton;
struct AppRecord;

// What a row of Recent Links says of one link, column by column.
struct RecentLinkRow {
    QString time;     // "14:05:09", or with the date when it was not today
    QString link;     // as the rules saw it
    QString source;   // the application it came from, by name; empty when unknown
    QString decision; // in the words of `pathwick --explain`
    QString browser;  // where it opened ("Firefox · Work"), or why nowhere
};
RecentLinkRow recentLinkRow(const RecentLink &link, const QList<AppRecord> &browsers, const QList<AppRecord> &apps,
                            const QDateTime &now = QDateTime::currentDateTime());

// The rule "Make a Rule…" starts from: the link's host as a Domain pattern, an international
// name in its own letters (a link without a host: its scheme as Starts With), the application it
// came from when that is known, and the browser and profile it opened in.
Rule ruleFromRecentLink(const RecentLink &link);

// The settings window's Recent Links: the last links that went through, newest first, each with
// when it came, where from, what was decided and where it opened; for the chosen one "Open Again
// in…" a browser, "Make a Rule…" from it and "Test" it in Test a Link. Under them the switch that
// keeps them across restarts, and "Clear".
class RecentLinksPage : public QWidget {
    Q_OBJECT
public:
    RecentLinksPage(RecentLinks &recent, RulesStore &store, BrowserDetector &browsers, InstalledAppDetector &apps,
                    QWidget *parent = nullptr);

    QTreeWidget *list() const { return m_list; }
    QLabel *emptyNote() const { return m_empty; }
    QToolButton *openAgainButton() const { return m_openAgain; }
    // The browsers and profiles "Open Again in…" offers, made afresh each time it opens.
    QMenu *openAgainMenu() const { return m_openAgainMenu; }
    QPushButton *makeRuleButton() const { return m_makeRule; }
    QPushButton *testButton() const { return m_test; }
    QPushButton *clearButton() const { return m_clear; }
    SwitchButton *keepSwitch() const { return m_keep; }
    // The link the row at `row` shows, newest first, and the one of the chosen row.
    const RecentLink *linkAt(int row) const;
    const RecentLink *chosenLink() const;

Q_SIGNALS:
    void openAgain(const LaunchRequest &request);
    void makeRule(const Rule &draft);
    void testLink(const QString &link, const QString &sourceAppID);

private:
    void fill();
    void fillOpenAgainMenu();
    void showActions();

    RecentLinks &m_recent;
    BrowserDetector &m_browsers;
    InstalledAppDetector &m_apps;
    QStackedWidget *m_content;
    QTreeWidget *m_list;
    QLabel *m_empty;
    QToolButton *m_openAgain;
    QMenu *m_openAgainMenu;
    QPushButton *m_makeRule;
    QPushButton *m_test;
    QPushButton *m_clear;
    SwitchButton *m_keep;
    // What the rows show, in their order: the list may have changed since.
    QList<RecentLink> m_shown;
};

/*
 * Turns the stored recent links into table rows, and the chosen row into a request to open it,
 * test it or draft a rule from it. A change in the links or in either detector's records leads to
 * fill, which copies the links into m_shown and rebuilds the rows in the same order, so a row
 * number doubles as an index into that copy. The buttons and both menus find their link through
 * chosenLink and answer with a signal; the page launches nothing itself.
 */
#include "settings/RecentLinksPage.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "routing/Link.h"
#include "settings/StoreSwitch.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "storage/RecentLinks.h"
#include "storage/RulesStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

enum Column { timeColumn, linkColumn, sourceColumn, decisionColumn, browserColumn };

} // namespace

RecentLinkRow recentLinkRow(const RecentLink &link, const QList<AppRecord> &browsers, const QList<AppRecord> &apps,
                            const QDateTime &now)
{
    const InterceptDebugEvent &event = link.event;
    const QDateTime local = link.time.toLocalTime();
    const QLocale locale;
    RecentLinkRow row;
    // Both times are compared as local calendar days, not as a span of 24 hours: a link from 23:58
    // seen at 00:02 already shows its date. The text is made when the rows are filled, so it
    // changes form only at the next fill.
    row.time = local.date() == now.toLocalTime().date()
        ? locale.toString(local.time(), QStringLiteral("HH:mm:ss"))
        : locale.toString(local, QLocale::ShortFormat);
    row.link = event.url;
    row.source = event.sourceAppIDs.isEmpty() ? QString() : displayName(event.sourceAppIDs.first(), apps);
    row.decision = event.decision;
    // The target is looked at first, so a link that was asked about and has a target shows its
    // browser; the "asked" text is left for one without a target.
    if (!event.targetBundleID.isEmpty())
        row.browser = targetName(event.targetBundleID, event.targetProfile, browsers);
    else if (event.asked)
        row.browser = RecentLinksPage::tr("Asked which browser");
    else
        row.browser = RecentLinksPage::tr("Not opened");
    return row;
}

Rule ruleFromRecentLink(const RecentLink &link)
{
    const InterceptDebugEvent &event = link.event;
    const QUrl url(event.url);
    Rule rule;
    rule.id = QUuid::createUuid();
    rule.isEnabled = true;
    if (const QString host = Link::matchedHost(url); !host.isEmpty()) {
        rule.matchType = Rule::MatchType::domain;
        // As people write it: a Domain pattern matches either form of an international name.
        const QString unicode = QUrl::fromAce(QUrl::toAce(host), QUrl::IgnoreIDNWhitelist);
        // toAce brings either spelling to ASCII first, so xn--mnchen-3ya.de and münchen.de both
        // give münchen.de. The result is empty for a name that cannot be converted, and the host
        // is then used as it came.
        rule.pattern = unicode.isEmpty() ? host : unicode;
    } else {
        rule.matchType = Rule::MatchType::prefix;
        // The colon ends the scheme, so that the pattern does not also match a longer scheme
        // beginning with the same letters.
        rule.pattern = url.scheme() + u':';
    }
    if (!event.sourceAppIDs.isEmpty())
        rule.sourceAppBundleID = event.sourceAppIDs.first();
    rule.browserBundleID = event.targetBundleID;
    rule.browserProfile = event.targetProfile;
    return rule;
}

RecentLinksPage::RecentLinksPage(RecentLinks &recent, RulesStore &store, BrowserDetector &browsers,
                                 InstalledAppDetector &apps, QWidget *parent)
    : QWidget(parent), m_recent(recent), m_browsers(browsers), m_apps(apps)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->addWidget(new StyledLabel(tr("The last %1 links that went through, newest first.").arg(RecentLinks::kCapacity),
                                   Style::Text::callout, Style::Tone::secondary, StyledLabel::Lines::wrap, this),
                   1);
    m_clear = new QPushButton(tr("Clear"), this);
    m_clear->setObjectName(QStringLiteral("clearRecentLinks"));
    m_clear->setAccessibleName(tr("Clear Recent Links"));
    m_clear->setToolTip(tr("Forget every recent link, also those kept on disk"));
    top->addWidget(m_clear, 0, Qt::AlignTop);
    layout->addLayout(top);

    m_content = new QStackedWidget(this);
    m_list = new QTreeWidget(m_content);
    m_list->setObjectName(QStringLiteral("recentLinksList"));
    m_list->setAccessibleName(tr("Recent Links"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setHeaderLabels({tr("Time"), tr("Link"), tr("From"), tr("Decision"), tr("Browser")});
    // A tree's header stretches its last section by default; the browser column would then take a
    // share of the width meant for the two columns stretched below.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    // The link and the decision share what the window gives; each shows whole in its tooltip.
    m_list->header()->setSectionResizeMode(linkColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(decisionColumn, QHeaderView::Stretch);
    m_content->addWidget(m_list);
    m_empty = new QLabel(tr("No links have gone through yet. Each link you open appears here, with what Pathwick "
                            "decided for it."),
                         m_content);
    m_empty->setObjectName(QStringLiteral("recentLinksEmpty"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_empty);
    layout->addWidget(m_content, 1);

    auto *actions = new QHBoxLayout;
    m_openAgain = new QToolButton(this);
    m_openAgain->setObjectName(QStringLiteral("openAgain"));
    m_openAgain->setText(tr("Open Again in…"));
    m_openAgain->setAccessibleName(tr("Open Again in"));
    m_openAgain->setPopupMode(QToolButton::InstantPopup);
    m_openAgain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_openAgainMenu = new QMenu(m_openAgain);
    m_openAgainMenu->setObjectName(QStringLiteral("openAgainMenu"));
    m_openAgain->setMenu(m_openAgainMenu);
    connect(m_openAgainMenu, &QMenu::aboutToShow, this, &RecentLinksPage::fillOpenAgainMenu);
    actions->addWidget(m_openAgain);
    m_makeRule = new QPushButton(tr("Make a Rule…"), this);
    m_makeRule->setObjectName(QStringLiteral("makeRule"));
    m_makeRule->setAccessibleName(tr("Make a Rule"));
    m_makeRule->setToolTip(tr("A rule for this link's site, from the application it came from"));
    actions->addWidget(m_makeRule);
    m_test = new QPushButton(tr("Test"), this);
    m_test->setObjectName(QStringLiteral("testRecentLink"));
    m_test->setAccessibleName(tr("Test This Link"));
    m_test->setToolTip(tr("Show in Test a Link what the rules decide for this link now"));
    actions->addWidget(m_test);
    actions->addStretch(1);
    layout->addLayout(actions);

    m_keep = storeSwitch(store, tr("Keep Across Restarts"),
                         tr("Keep the recent links in a file only you can read, so that they are still here after "
                            "Pathwick restarts. Off, they are forgotten when Pathwick quits."),
                         &RulesStore::keepRecentLinksEnabled, &RulesStore::setKeepRecentLinksEnabled,
                         &RulesStore::keepRecentLinksEnabledChanged, this);
    layout->addWidget(m_keep, 0, Qt::AlignLeft);

    connect(m_clear, &QPushButton::clicked, &m_recent, &RecentLinks::clear);
    connect(m_makeRule, &QPushButton::clicked, this, [this] {
        if (const RecentLink *link = chosenLink())
            Q_EMIT makeRule(ruleFromRecentLink(*link));
    });
    // value(0) gives an empty string when no source is known, where first() would need a non-empty
    // list.
    connect(m_test, &QPushButton::clicked, this, [this] {
        if (const RecentLink *link = chosenLink())
            Q_EMIT testLink(link->event.url, link->event.sourceAppIDs.value(0));
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &RecentLinksPage::showActions);
    // The point is in the viewport's coordinates, which itemAt expects; mapping it to the screen
    // through the list itself would be off by the header's height. A click below the last row
    // opens no menu.
    connect(m_list, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!m_list->itemAt(at))
            return;
        QMenu menu(this);
        QMenu *again = menu.addMenu(tr("Open Again in"));
        // The button's menu is filled on its own aboutToShow, which is not emitted when only its
        // actions are shown in this submenu, so it is filled by hand. The actions stay owned by
        // m_openAgainMenu; the submenu borrows them.
        fillOpenAgainMenu();
        again->addActions(m_openAgainMenu->actions());
        // click does nothing on a disabled button, so the menu and the buttons share one handler
        // and one condition.
        menu.addAction(m_makeRule->text(), m_makeRule, &QPushButton::click);
        menu.addAction(tr("Test This Link"), m_test, &QPushButton::click);
        menu.exec(m_list->viewport()->mapToGlobal(at));
    });
    connect(&m_recent, &RecentLinks::linksChanged, this, &RecentLinksPage::fill);
    // Rows hold names, not ids, so a browser or application detected later is named only after a
    // refill.
    connect(&m_browsers, &BrowserDetector::recordsChanged, this, &RecentLinksPage::fill);
    connect(&m_apps, &InstalledAppDetector::recordsChanged, this, &RecentLinksPage::fill);
    // Comes last, because fill ends in showActions, which touches the buttons made above.
    fill();
}

// Null for a row outside the list, so -1 is allowed. The pointer leads into m_shown and holds only
// until the next fill.
const RecentLink *RecentLinksPage::linkAt(int row) const
{
    return row >= 0 && row < m_shown.size() ? &m_shown.at(row) : nullptr;
}

// The item's position works as an index because fill adds one top-level item per link in m_shown's
// order; sorting the tree would break that.
const RecentLink *RecentLinksPage::chosenLink() const
{
    const QList<QTreeWidgetItem *> chosen = m_list->selectedItems();
    return chosen.isEmpty() ? nullptr : linkAt(m_list->indexOfTopLevelItem(chosen.first()));
}

void RecentLinksPage::fill()
{
    // The same row stays chosen as newer links push it down.
    const RecentLink *chosen = chosenLink();
    // A copy, since the pointer leads into m_shown, which is replaced below.
    const std::optional<RecentLink> kept = chosen ? std::optional<RecentLink>(*chosen) : std::nullopt;
    // Clearing and refilling would otherwise emit itemSelectionChanged while the rows and m_shown
    // disagree, and showActions would answer for a half-built list.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_shown = m_recent.links();
    const QDateTime now = QDateTime::currentDateTime();
    QTreeWidgetItem *again = nullptr;
    for (const RecentLink &link : std::as_const(m_shown)) {
        const RecentLinkRow row = recentLinkRow(link, m_browsers.browsers(), m_apps.apps(), now);
        auto *item = new QTreeWidgetItem(m_list, {row.time, row.link, row.source, row.decision, row.browser});
        item->setToolTip(linkColumn, row.link);
        item->setToolTip(decisionColumn, row.decision);
        if (row.source.isEmpty())
            item->setText(sourceColumn, tr("Unknown"));
        if (kept && !again && link == *kept)
            again = item;
    }
    // With the second row chosen and one new link on top, the kept copy is found again at the
    // third row. If it has dropped out, or nothing was chosen, the top row is taken, so a list
    // with rows leaves here with a choice.
    if (again)
        m_list->setCurrentItem(again);
    else if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    for (const int column : {timeColumn, sourceColumn, browserColumn})
        m_list->resizeColumnToContents(column);
    m_content->setCurrentWidget(m_shown.isEmpty() ? static_cast<QWidget *>(m_empty) : m_list);
    // Called by hand, as the blocker held back the list's own signal.
    showActions();
}

void RecentLinksPage::showActions()
{
    const bool chosen = chosenLink() != nullptr;
    for (QWidget *action : std::initializer_list<QWidget *>{m_openAgain, m_makeRule, m_test})
        action->setEnabled(chosen);
    m_clear->setEnabled(!m_shown.isEmpty());
}

void RecentLinksPage::fillOpenAgainMenu()
{
    m_openAgainMenu->clear();
    const RecentLink *link = chosenLink();
    if (!link)
        return;
    const QString url = link->event.url;
    const auto add = [&](const AppRecord &browser, const QString &profile, const QString &text) {
        QAction *action = m_openAgainMenu->addAction(text);
        // Captured by value: the menu may stay open while fill replaces m_shown, and the browser
        // record belongs to a list that can change too.
        connect(action, &QAction::triggered, this, [this, url, id = browser.id, profile] {
            Q_EMIT openAgain(LaunchRequest{url, id, {}, profile, false});
        });
    };
    for (const AppRecord &browser : m_browsers.browsers()) {
        // A browser with two profiles gives three entries: itself with an empty profile key, then
        // one for each profile.
        add(browser, {}, browser.name);
        for (const BrowserProfile &profile : browser.profiles)
            add(browser, profile.key, targetName(browser.id, profile.key, m_browsers.browsers()));
    }
    if (m_openAgainMenu->isEmpty())
        m_openAgainMenu->addAction(tr("No browsers found"))->setEnabled(false);
}

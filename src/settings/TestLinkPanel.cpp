/*
 * Explains how a link would be routed under the store's present rules, as if it came from a chosen
 * application. Edits of the link, another source and changes to the rules or switches all lead to
 * explain(), which parses the text, asks the panel's own engine and shows the lines it gets.
 * test() lets a caller fill in both inputs at once. Changing the source list in code is done with
 * its signals blocked, so that explain() does not run on a half-changed state.
 */
#include "settings/TestLinkPanel.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "routing/Explanation.h"
#include "settings/StyledLabel.h"
#include "storage/RulesStore.h"
#include "storage/UserRewriteFile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// The user's rewrite file is loaded once, here. The installed check set below captures `browsers`
// by reference, so the detector has to outlive the engine's use of it.
TestLinkPanel::TestLinkPanel(RulesStore &store, BrowserDetector &browsers, InstalledAppDetector &apps,
                             QWidget *parent)
    : QWidget(parent), m_store(store), m_apps(apps),
      m_engine(store, m_debug, m_noLauncher, QStringLiteral("com.zorvet.Pathwick"),
               LinkRewriter(UserRewriteFile::load(UserRewriteFile::path())))
{
    setObjectName(QStringLiteral("testLink"));
    // The browsers the window knows of; one it has not listed counts as installed, as when the
    // service cannot tell in time.
    m_engine.setInstalledCheck([&browsers](const QString &id) { return browsers.isInstalled(id); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new StyledLabel(tr("Test a Link:"), Style::Text::callout, Style::Tone::secondary,
                                   StyledLabel::Lines::one, this));
    m_link = new QLineEdit(this);
    m_link->setObjectName(QStringLiteral("testLinkField"));
    m_link->setPlaceholderText(tr("Paste or drop a link"));
    m_link->setClearButtonEnabled(true);
    m_link->setAccessibleName(tr("Link to test"));
    row->addWidget(m_link, 1);
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("testLinkSource"));
    m_source->setAccessibleName(tr("Coming from"));
    row->addWidget(m_source);
    column->addLayout(row);
    m_result = new StyledLabel({}, Style::Text::caption, Style::Tone::secondary, StyledLabel::Lines::wrap, this);
    m_result->setObjectName(QStringLiteral("testLinkResult"));
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_result);

    // The first fill comes before the connections and needs only m_source; the explain() at the
    // end then sets up the result.
    fillSources();
    connect(&apps, &InstalledAppDetector::recordsChanged, this, &TestLinkPanel::fillSources);
    connect(m_link, &QLineEdit::textChanged, this, &TestLinkPanel::explain);
    connect(m_source, &QComboBox::currentIndexChanged, this, &TestLinkPanel::explain);
    // The answer follows the rules and switches as they are edited.
    for (auto changed : {&RulesStore::rulesChanged, &RulesStore::fallbackBrowserIDChanged, &RulesStore::fallbackAskChanged,
                         &RulesStore::unwrapLinksEnabledChanged, &RulesStore::removeTrackingEnabledChanged})
        connect(&store, changed, this, &TestLinkPanel::explain);
    // With the field still empty this hides the result label.
    explain();
}

void TestLinkPanel::test(const QString &link, const QString &sourceAppID)
{
    // An empty id finds the “From any application” entry, whose data is an empty string.
    int index = m_source->findData(sourceAppID);
    if (index < 0) {
        // An application no longer installed, or not listed: tested under its id.
        m_source->addItem(tr("From %1").arg(sourceAppID), sourceAppID);
        index = m_source->count() - 1;
    }
    {
        // Otherwise the new source would be explained together with the old link.
        const QSignalBlocker quiet(m_source);
        m_source->setCurrentIndex(index);
    }
    m_link->setText(link);
    // setText() emits textChanged only when the text differs, so testing the same link from
    // another application needs this call.
    explain();
    m_link->setFocus(Qt::OtherFocusReason);
}

void TestLinkPanel::fillSources()
{
    // The choice is remembered by application id, since clear() drops it and an index may mean
    // another application in the new list.
    const QString current = m_source->currentData().toString();
    const QSignalBlocker quiet(m_source);
    m_source->clear();
    m_source->addItem(tr("From any application"), QString());
    for (const AppInfo &app : m_apps.apps())
        m_source->addItem(tr("From %1").arg(app.name), app.id);
    // findData() gives -1 when the chosen application is no longer listed, and max() turns that
    // into 0, “From any application”.
    m_source->setCurrentIndex(std::max(0, m_source->findData(current)));
}

void TestLinkPanel::explain()
{
    // Spaces and line breaks around a pasted link are ignored, and a field holding nothing else
    // counts as empty.
    const QString text = m_link->text().trimmed();
    m_lines.clear();
    if (!text.isEmpty()) {
        if (const std::optional<Link> link = Link::parse(text)) {
            // Empty data stands for any application and becomes an empty list; a chosen one
            // becomes a list of its single id.
            const QString source = m_source->currentData().toString();
            const Explanation explanation =
                explainLink(m_engine, m_store, *link, source.isEmpty() ? QStringList() : QStringList{source});
            m_lines = explanation.lines;
            // ruleIndex is read only for a matched rule. It is a position in the store's list, so
            // it is turned into the rule's id right away, before the list can change. The signal
            // is sent on every run, also when the same rule decides again.
            if (explanation.decision.outcome == RouteDecision::Outcome::matchedRule)
                Q_EMIT ruleDecides(m_store.rules().at(explanation.decision.ruleIndex).id);
        } else {
            m_lines << tr("Not an absolute link: it needs a scheme, such as https://.");
        }
    }
    m_result->setText(m_lines.join(u'\n'));
    // Hidden without lines, so the empty label takes no room in the column.
    m_result->setVisible(!m_lines.isEmpty());
}

/*
 * Builds a real settings window over in-memory parts so that tests can act on its widgets and on
 * the store behind it. A test makes rules, passes them to open(), and only then uses the state and
 * row helpers, which reach through the view that open() creates. After an action, settle() runs
 * the queued work before results are read.
 */
#pragma once

#include "settings/RuleEditorView.h"
#include "settings/RuleRow.h"
#include "settings/RulesListView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewState.h"
#include "support/SettingsViewParts.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

// Each call makes a new id, so rules with equal contents remain distinct. A null `source` leaves
// the application unset.
inline Rule makeRule(const char *name, const char *pattern = "a.com",
                     Rule::MatchType type = Rule::MatchType::contains,
                     const char *browser = "org.mozilla.firefox", const char *source = nullptr,
                     bool enabled = true)
{
    std::optional<QString> app;
    if (source)
        app = QString::fromUtf8(source);
    return Rule{QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(pattern), type,
                QString::fromUtf8(browser), enabled, app};
}

// Rules named "0", "1", … in that order.
inline QList<Rule> numberedRules(int count)
{
    QList<Rule> rules;
    for (int i = 0; i < count; ++i)
        rules.append(makeRule(QByteArray::number(i).constData()));
    return rules;
}

// Lets posted layout requests and deferred deletions run.
inline void settle()
{
    // Handling one event can post others, hence several rounds. Deferred deletions are sent
    // explicitly because processEvents() alone may leave them queued.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The settings view in a window of its own, with two browsers and two applications detected.
class SettingsViewTest : public ::testing::Test, protected SettingsViewParts {
protected:
    // Owns the view through Qt's parent link. The base class's store and detectors outlive it,
    // since members are destroyed before bases.
    std::unique_ptr<QWidget> window;
    SettingsView *view = nullptr;
    std::unique_ptr<QSignalSpy> saves;
    // Given before open(): the window has its Recent Links page.
    std::optional<SettingsView::RecentLinksAccess> recentAccess;

    void SetUp() override
    {
        apps.setApps({{"im.riot.Riot", "Element", {}},
                      {"org.mozilla.Thunderbird", "Thunderbird", {}}});
    }

    // Rules are given before the view is made, as a loaded store would have them.
    void open(QList<Rule> rules = {})
    {
        store.setRules(std::move(rules));
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        view = recentAccess ? new SettingsView(store, browsers, apps, previousDefault, autostart, *recentAccess, window.get())
                            : new SettingsView(store, browsers, apps, previousDefault, autostart, window.get());
        layout->addWidget(view);
        window->resize(620, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Attached after setRules(), so the initial rules are not counted as a save.
        saves = std::make_unique<QSignalSpy>(&store, &RulesStore::saveSubject);
        settle();
    }

    SettingsViewState &state() { return view->viewState(); }
    QList<RuleRow *> rows() { return view->rulesList()->rows(); }
    // Compares ids only, so an outdated copy works. Returns null when the rule has no row, as
    // after removal.
    RuleRow *rowOf(const Rule &rule)
    {
        for (RuleRow *row : rows()) {
            if (row->rule().id == rule.id)
                return row;
        }
        return nullptr;
    }
    // Reads the store, not the rows, so it shows what was actually reordered.
    QString order()
    {
        QString out;
        for (const Rule &rule : store.rules())
            out += rule.name;
        return out;
    }
};

// The settings window with a long list of rules, offscreen: opening it, flipping one rule's
// switch, one live step of a drag and one key typed into the search, each until the window has
// drawn the change.

#include "HandoffSession.h"
#include "menubar/MenuBarManager.h"
#include "menubar/MenuBarServices.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "settings/RuleDropDelegate.h"
#include "settings/RuleRow.h"
#include "settings/RulesListView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewState.h"
#include "settings/SwitchButton.h"
#include "settings/TestLinkPanel.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "support/FakeScheduler.h"
#include "support/RecordingLauncher.h"
#include "support/SettingsViewParts.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QList<Rule> mixedRules(qsizetype count)
{
    const Rule::MatchType types[] = {Rule::MatchType::contains, Rule::MatchType::domain,
                                     Rule::MatchType::prefix, Rule::MatchType::regex};
    const QString browsers[] = {QStringLiteral("org.mozilla.firefox"), QStringLiteral("org.chromium.Chromium"),
                                QStringLiteral("com.vivaldi.Vivaldi")};
    QList<Rule> rules;
    for (qsizetype i = 0; i < count; ++i) {
        std::optional<QString> source;
        if (i % 5 == 0)
            source = QStringLiteral("org.mozilla.Thunderbird");
        rules.append(Rule{QUuid::createUuid(), i % 3 ? QStringLiteral("Rule %1").arg(i) : QString(),
                          QStringLiteral("site%1.example.com, docs%1.example.org").arg(i), types[i % 4],
                          browsers[i % 3], i % 7 != 0, source});
    }
    return rules;
}

// Until the posted layouts and paints have run.
void catchUp()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class SettingsWindow : public SettingsViewParts {
public:
    explicit SettingsWindow(qsizetype rules)
    {
        apps.setApps({{"org.mozilla.Thunderbird", "Thunderbird", {}}});
        store.setRules(mixedRules(rules));
    }

    void open()
    {
        view = std::make_unique<SettingsView>(store, browsers, apps, previousDefault, autostart);
        view->resize(620, 540);
        view->show();
        catchUp();
    }
    void close()
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<SettingsView> view;
};

// The process's memory with the window open, and what opening it added. It runs before the
// other settings figures, so that the first window of the process, with all that a first window
// sets up, is the one measured.
void BM_SettingsMemory(benchmark::State &state)
{
    SettingsWindow window(state.range(0));
    for (auto _ : state) {
        const std::optional<ProcessMemory> before = processMemory(QCoreApplication::applicationPid());
        window.open();
        const std::optional<ProcessMemory> after = processMemory(QCoreApplication::applicationPid());
        if (!before || !after)
            return state.SkipWithError("cannot read the memory of this process");
        state.counters["rss_MB"] = after->rss;
        state.counters["window_MB"] = after->rss - before->rss;
    }
}

void BM_SettingsOpen(benchmark::State &state)
{
    SettingsWindow window(state.range(0));
    for (auto _ : state) {
        window.open();
        state.PauseTiming();
        window.close();
        state.ResumeTiming();
    }
}

void BM_SettingsToggle(benchmark::State &state)
{
    SettingsWindow window(state.range(0));
    window.open();
    for (auto _ : state) {
        window.view->rulesList()->rows().at(3)->enableSwitch()->click();
        catchUp();
    }
}

void BM_SettingsMove(benchmark::State &state)
{
    SettingsWindow window(state.range(0));
    window.open();
    const QUuid dragged = window.store.rules().at(2).id;
    window.view->viewState().setDraggedRuleID(dragged);
    QMimeData mime;
    qsizetype target = 3;
    for (auto _ : state) {
        // The dragged rule swaps places with its neighbour below, then back, as a pointer moving
        // up and down over two rows would make it.
        RuleRow *row = window.view->rulesList()->rows().at(target);
        QDragEnterEvent event(row->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(row, &event);
        catchUp();
        target = target == 3 ? 2 : 3;
    }
    if (window.store.rules().at(2).id != dragged && window.store.rules().at(3).id != dragged)
        state.SkipWithError("the drag did not move the rule");
}

// One key typed into "Test a Link", until the window shows the answer: the link is explained
// against every rule, since none catches it.
void BM_TestLinkKeystroke(benchmark::State &state)
{
    SettingsWindow window(state.range(0));
    window.open();
    QLineEdit *field = window.view->testLink()->linkField();
    const QString link = QStringLiteral("https://nothing.example.net/path/to/a/page?query=1&more=2");
    qsizetype typed = 0;
    for (auto _ : state) {
        if (typed == link.size()) {
            state.PauseTiming();
            field->clear();
            catchUp();
            typed = 0;
            state.ResumeTiming();
        }
        field->insert(link.mid(typed++, 1));
        catchUp();
    }
    if (window.view->testLink()->shownLines().isEmpty())
        state.SkipWithError("the link was not explained");
}

// One key typed into the search field, until the list shows what it found: the search looks
// at every rule's name, pattern, browser, profile and source application, and each row shows
// its position. It narrows to the rules of one number and widens back again.
void BM_SettingsSearch(benchmark::State &state)
{
    SettingsWindow window(state.range(0));
    window.open();
    SearchField *search = window.view->searchField();
    bool narrow = true;
    for (auto _ : state) {
        search->setText(narrow ? QStringLiteral("site99") : QStringLiteral("site9"));
        catchUp();
        narrow = !narrow;
    }
    if (window.view->rulesList()->shownPositions().isEmpty())
        state.SkipWithError("the search found nothing");
}

// The settings window opened from the tray's menu and closed again, as a user does all day:
// what the process holds more after `state.range(0)` such cycles than after the first.
void BM_SettingsReopenMemory(benchmark::State &state)
{
    SettingsWindow parts(200);
    InterceptDebugStore debugStore;
    RecordingLauncher launcher;
    const ManagedRules managed;
    const LayeredRules routed(parts.store, managed);
    RulesEngine engine{routed, debugStore, launcher, QStringLiteral("com.zorvet.Pathwick")};
    FakeScheduler scheduler;
    MenuBarManager tray(MenuBarServices{parts.store, routed, parts.browsers, parts.apps, debugStore}, engine, scheduler,
                        [] {},
                        [&parts] {
                            return new SettingsView(parts.store, parts.browsers, parts.apps, parts.previousDefault,
                                                    parts.autostart);
                        });
    const auto cycle = [&] {
        tray.openSettings();
        catchUp();
        tray.settingsWindow()->close();
        catchUp();
    };
    for (auto _ : state) {
        cycle();
        const std::optional<ProcessMemory> first = processMemory(QCoreApplication::applicationPid());
        for (int i = 1; i < state.range(0); ++i)
            cycle();
        const std::optional<ProcessMemory> last = processMemory(QCoreApplication::applicationPid());
        if (!first || !last)
            return state.SkipWithError("cannot read the memory of this process");
        state.counters["rss_MB"] = last->rss;
        state.counters["growth_MB"] = last->rss - first->rss;
    }
}

} // namespace

BENCHMARK(BM_SettingsMemory)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsOpen)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsToggle)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TestLinkKeystroke)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsMove)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SettingsSearch)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Last, so that BM_SettingsMemory measures the first window of the process.
BENCHMARK(BM_SettingsReopenMemory)->Arg(150)->Iterations(1)->Unit(benchmark::kMillisecond);

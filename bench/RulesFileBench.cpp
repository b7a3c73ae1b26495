#include "platform/EventLoopScheduler.h"
#include "routing/RulesDocument.h"
#include "storage/RulesImport.h"
#include "storage/RulesStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Rules of every kind, as a long list kept by a real user or an administrator would hold them.
QList<Rule> manyRules(int count, const QString &browser)
{
    QList<Rule> rules;
    rules.reserve(count);
    for (int i = 0; i < count; ++i) {
        Rule rule{QUuid::createUuid(), QStringLiteral("Rule %1 for example%2.com").arg(i).arg(i % 97),
                  QStringLiteral("example%1.com, docs.example%1.org\nwww.example%1.net").arg(i),
                  Rule::allMatchTypes.at(i % 4), browser, i % 5 != 0, std::nullopt};
        if (i % 4 == 3)
            rule.pattern = QStringLiteral("^https?://([a-z]+\\.)?example%1\\.com/").arg(i);
        if (i % 3 == 0)
            rule.sourceAppBundleID = QStringLiteral("org.example.Mail");
        if (i % 7 == 0)
            rule.browserProfile = QStringLiteral("x%1.Work").arg(i);
        rule.privateWindow = i % 11 == 0;
        rules.append(rule);
    }
    return rules;
}

QByteArray documentOfRules(const QList<Rule> &rules)
{
    RulesDocument document;
    document.rules = rules;
    document.fallback = QStringLiteral("firefox-esr");
    return *writeRulesDocument(document);
}

// Reading the document, checking every rule, taking it into the store and writing the settings
// file: all that `pathwick --import` does but keeping the copy of the file before it. Two
// documents take turns, so that each round really changes every rule.
void BM_ImportRules(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray documents[] = {documentOfRules(manyRules(count, QStringLiteral("firefox-esr"))),
                                    documentOfRules(manyRules(count, QStringLiteral("chromium")))};
    QTemporaryDir home;
    EventLoopScheduler scheduler;
    RulesStore store(std::make_unique<QSettings>(home.filePath(QStringLiteral("Pathwick.conf")), QSettings::IniFormat),
                     scheduler);
    int turn = 0;
    for (auto _ : state) {
        const DocumentReading reading = readRulesDocument(documents[turn++ % 2]);
        if (!reading.document) {
            state.SkipWithError("the document did not read");
            break;
        }
        RulesImport::apply(store, *reading.document, RulesImport::Mode::replace);
        store.saveAtOnce();
    }
    if (store.rules().size() != count)
        state.SkipWithError("the store does not hold the imported rules");
}
BENCHMARK(BM_ImportRules)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The user's rules and settings as the document `pathwick --export` writes.
void BM_ExportRules(benchmark::State &state)
{
    const int count = int(state.range(0));
    RulesStore store;
    store.setRules(manyRules(count, QStringLiteral("firefox-esr")));
    store.setFallbackBrowserID(QStringLiteral("chromium"));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> written = writeRulesDocument(RulesImport::documentOf(store));
        bytes = written ? written->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes == 0)
        state.SkipWithError("nothing was written");
    state.counters["document_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_ExportRules)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

/*
 * Collects benchmark results while another reporter displays them, then prints a Markdown table
 * that sets chosen figures beside their targets. ReportRuns() files the runs in m_runs under a
 * text key and forwards them; Finalize() lets the wrapped reporter finish and, for a console
 * reporter, calls printFigures(). That method looks figures up by key through find(), turns them
 * into rows of ready text, and measures the rows before writing any, because the column widths
 * depend on the longest cells. The keys must match the registered benchmark names and arguments
 * exactly: a renamed benchmark loses its row without a message.
 */
#include "FiguresReporter.h"

#include <cstdio>
#include <optional>
#include <tuple>
#include <ostream>
#include <vector>

namespace {

// The pattern must take exactly one double, with a literal percent sign written as %%. Text beyond
// 63 bytes is cut off at the buffer's end, and signs such as ≤ and × take several bytes each.
std::string format(const char *pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Picks the unit by size: 4.2e-7 gives "420 ns", 5e-6 gives "5.0 µs" and 0.2 gives "200.0 ms". The
// bounds are exclusive, so exactly 1e-3 already reads "1.0 ms"; milliseconds are the largest unit,
// so 1.5 s reads "1500.0 ms".
std::string duration(double seconds)
{
    if (seconds < 1e-6)
        return format("%.0f ns", seconds * 1e9);
    if (seconds < 1e-3)
        return format("%.1f µs", seconds * 1e6);
    return format("%.1f ms", seconds * 1e3);
}

std::string verdict(bool met)
{
    return met ? "yes" : "NO";
}

// One table line as finished text. `met` ends up as "yes", "NO" or a dash for no verdict.
struct Row {
    std::string figure, measured, target, met;
};

} // namespace

// The result must be handed back: the benchmark library runs nothing when it is false.
bool FiguresReporter::ReportContext(const Context &context)
{
    return m_display->ReportContext(context);
}

void FiguresReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        std::string key = run.run_name.function_name;
        // Arguments and aggregate are appended only when present: "BM_Route", "1000" and "median"
        // give "BM_Route/1000_median", while a fit without arguments gives "BM_Route_BigO". Other
        // parts of the run name, such as a fixed iteration count or manual timing, stay out of the
        // key.
        if (!run.run_name.args.empty())
            key += '/' + run.run_name.args;
        if (!run.aggregate_name.empty())
            key += '_' + run.aggregate_name;
        // A later run with the same key replaces the earlier one, so repetitions reported singly
        // leave just the last. The map keeps its own copy, because `runs` belongs to the caller.
        m_runs.insert_or_assign(key, run);
    }
    m_display->ReportRuns(runs);
}

void FiguresReporter::Finalize()
{
    // The wrapped reporter finishes first, so that the table comes after all of its output.
    m_display->Finalize();
    // JSON and CSV output must stay readable by programs, so the table is added to a console
    // report only, on the same stream.
    if (dynamic_cast<benchmark::ConsoleReporter *>(m_display))
        printFigures(m_display->GetOutputStream());
}

// The pointer leads into m_runs and is not the caller's to free; null means that no run was
// reported under the key.
const benchmark::BenchmarkReporter::Run *FiguresReporter::find(const std::string &key) const
{
    const auto found = m_runs.find(key);
    return found == m_runs.end() ? nullptr : &found->second;
}

void FiguresReporter::printFigures(std::ostream &out) const
{
    std::vector<Row> rows;
    // Adds a row for `key` when it ran (a filter may leave it out); `fill` completes it from the run.
    const auto add = [&](const std::string &figure, const std::string &key, const std::string &target,
                         const auto &fill) {
        // The dash stays unless a verdict is given, so it marks both a figure without a target and
        // one whose run lacks the value to judge it by.
        Row row{figure, {}, target, "—"};
        const Run *run = find(key);
        if (!run)
            return;
        // A failed run has no times worth reading, so `fill` is skipped. The row still appears,
        // with "NO" even where there is no target.
        if (run->error_occurred) {
            row.measured = "failed: " + run->error_message;
            row.met = verdict(false);
        } else {
            // `fill` is called before add() returns, which is why the lambdas below may capture
            // loop variables by reference.
            fill(*run, row);
        }
        rows.push_back(row);
    };
    // The adjusted time is per iteration in the run's own unit, and the multiplier is that unit's
    // count per second: 5 ms becomes 5 / 1e3 = 0.005.
    const auto seconds = [](const Run &run) {
        return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    };
    // An empty result keeps a missing counter apart from one that is zero, so a caller can leave
    // out a part of the cell or the verdict.
    const auto counter = [](const Run &run, const char *name) -> std::optional<double> {
        const auto found = run.counters.find(name);
        return found == run.counters.end() ? std::nullopt : std::optional<double>(found->second.value);
    };

    // A limit of 0 means no target: the target cell stays empty and the dash stands. Only 1000
    // rules (10 µs) and 100000 rules (1 ms) are judged.
    for (const auto &[rules, limit] : {std::pair{"10", 0.0}, {"100", 0.0}, {"1000", 10e-6}, {"10000", 0.0},
                                       {"100000", 1e-3}}) {
        add(std::string("Routing one link, ") + rules + " rules (median)", std::string("BM_Route/") + rules + "_median",
            limit > 0 ? "≤ " + duration(limit) : "", [&](const Run &run, Row &row) {
                row.measured = duration(seconds(run));
                if (limit > 0)
                    row.met = verdict(seconds(run) <= limit);
            });
    }
    add("Routing time, least-squares fit", "BM_Route_BigO", "linear in the rules", [&](const Run &run, Row &row) {
        // The fitted coefficient is printed without conversion, unlike the times that go through
        // seconds(), so the "ns" in the text holds only while BM_Route reports in nanoseconds.
        row.measured = format("%.1f ns × rules", run.GetAdjustedRealTime());
        // The RMS of the fit is a fraction of the mean, so 0.03 is shown as "RMS 3 %".
        if (const Run *rms = find("BM_Route_RMS"))
            row.measured += format(", RMS %.0f %%", rms->GetAdjustedRealTime() * 100);
    });
    add("Rewriting a Safe Links link, both switches on (median)", "BM_RewriteSafeLinks_median", "≤ 5 µs",
        [&](const Run &run, Row &row) {
            row.measured = duration(seconds(run));
            row.met = verdict(seconds(run) <= 5e-6);
        });
    add("Rewriting a link no wrapper claims (median)", "BM_RewritePlainLink_median", "",
        [&](const Run &run, Row &row) { row.measured = duration(seconds(run)); });
    // Looked up ahead of the row because the scan is judged against it; null when a filter left
    // the GLib benchmark out.
    const Run *glib = find("BM_GLibListing/2000");
    add("Scan of 2,000 desktop entries", "BM_ScanApps/2000", "≤ 200 ms and ≤ 1.5× GLib", [&](const Run &run, Row &row) {
        row.measured = duration(seconds(run));
        // Both limits are judged together, so without a usable GLib run there is no verdict at
        // all. With 120 ms against 100 ms the ratio is 1.20 and the row says "yes".
        if (glib && !glib->error_occurred) {
            const double ratio = seconds(run) / seconds(*glib);
            row.measured += format(" (%.2f× GLib)", ratio);
            row.met = verdict(seconds(run) <= 0.2 && ratio <= 1.5);
        }
    });
    add("GLib's own listing of the same entries", "BM_GLibListing/2000", "", [&](const Run &run, Row &row) {
        row.measured = duration(seconds(run));
    });
    // A way through Pathwick beside the browser as the direct default, timed in turns.
    const auto addVersusDirect = [&](const std::string &way, const std::string &key, double bound) {
        add(way + " → browser, through Pathwick (median)", "BM_" + key + "ThroughPathwick",
            format("≤ %.2f× direct", bound), [&](const Run &run, Row &row) {
                // The counter is in milliseconds and duration() takes seconds, hence the division:
                // 12 becomes 0.012 and reads "12.0 ms".
                row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3);
                // The ratio is a counter of the Pathwick run itself, so this row can be judged
                // even though the direct row is looked up separately.
                if (const std::optional<double> ratio = counter(run, "x_direct")) {
                    row.measured += format(" (%.2f× direct)", *ratio);
                    row.met = verdict(*ratio <= bound);
                }
            });
        add(way + " → browser as the direct default (median)", "BM_" + key + "Direct", "",
            [&](const Run &run, Row &row) { row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3); });
    };
    // The second argument is the middle of the benchmark names: "Handoff" leads to
    // BM_HandoffThroughPathwick and BM_HandoffDirect. The bound 1.15 allows 15 % more time than
    // the direct way.
    addVersusDirect("gio open", "Handoff", 1.15);
    addVersusDirect("xdg-open", "XdgOpen", 1.10);
    add("Open call → browser main(), through Pathwick (median)", "BM_OpenToBrowserMain", "≤ 1.2 ms and ≤ 1.3× minimal",
        [&](const Run &run, Row &row) {
            const double median = counter(run, "median_ms").value_or(0) / 1e3;
            row.measured = duration(median);
            if (const std::optional<double> ratio = counter(run, "x_minimal")) {
                row.measured += format(" (%.2f× minimal)", *ratio);
                // Both the absolute limit and the ratio must hold: 1.0 ms at 1.4× is "NO".
                row.met = verdict(median <= 1.2e-3 && *ratio <= 1.3);
            }
        });
    add("Open call → browser main(), minimal router (median)", "BM_OpenToBrowserMainMinimal", "",
        [&](const Run &run, Row &row) { row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3); });
    add("Decision → browser process start (median)", "BM_DecisionToProcessStart", "",
        [&](const Run &run, Row &row) { row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3); });
    add("One launch in Pathwick: entry, expansion, spawn (median)", "BM_LaunchCost", "", [&](const Run &run, Row &row) {
        row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3)
                     + format(", %.2f ms processor time", counter(run, "cpu_ms").value_or(0));
    });
    add("Cold start: gio open → bus starts Pathwick → browser (median)", "BM_ColdStart", "≤ 2.0× direct",
        [&](const Run &run, Row &row) {
            row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3);
            if (const std::optional<double> ratio = counter(run, "x_direct")) {
                row.measured += format(" (%.2f× direct)", *ratio);
                row.met = verdict(*ratio <= 2.0);
            }
        });
    add("Cold start's pair: gio open → browser as the direct default (median)", "BM_ColdStartDirect", "",
        [&](const Run &run, Row &row) { row.measured = duration(counter(run, "median_ms").value_or(0) / 1e3); });
    for (const auto &[name, label] : {std::pair{"headless", "no display"}, {"display", "X display, no tray host"},
                                      {"tray", "X display and a tray"}}) {
        add(std::string("Idle memory after 5 links, ") + label, std::string("BM_IdleMemory/") + name, "RSS < 40 MB",
            [&](const Run &run, Row &row) {
                const double rss = counter(run, "rss_MB").value_or(0);
                row.measured = format("RSS %.1f MB", rss);
                if (const std::optional<double> pss = counter(run, "pss_MB"))
                    row.measured += format(", PSS %.1f MB", *pss);
                // A missing counter was read as 0, which would pass the upper limit; the test for
                // more than 0 turns it into "NO".
                row.met = verdict(rss > 0 && rss < 40);
            });
    }
    add("100,000 rules: gio open → bus starts Pathwick → browser (median)", "BM_LargeList/100000", "≤ 200 ms",
        [&](const Run &run, Row &row) {
            const double start = counter(run, "start_ms").value_or(0) / 1e3;
            row.measured = duration(start);
            // As with the memory figures, a start of 0 means that nothing was measured and must
            // not count as met.
            row.met = verdict(start > 0 && start <= 0.2);
        });
    // Reads the same run as the row above, from other counters, so one benchmark fills two rows.
    add("100,000 rules: idle memory after 10 links, no display", "BM_LargeList/100000", "RSS ≤ 120 MB",
        [&](const Run &run, Row &row) {
            const double rss = counter(run, "rss_MB").value_or(0);
            row.measured = format("RSS %.1f MB", rss);
            if (const std::optional<double> pss = counter(run, "pss_MB"))
                row.measured += format(", PSS %.1f MB", *pss);
            row.met = verdict(rss > 0 && rss <= 120);
        });
    // The limits are in seconds, like the values they are compared with; the target text
    // multiplies by 1e3, so 0.016 reads "≤ 16 ms".
    for (const auto &[name, label, limit] :
         {std::tuple{"BM_SettingsOpen", "Opening the settings window", 0.150},
          {"BM_SettingsToggle", "Flipping one rule's switch", 0.016},
          {"BM_SettingsMove", "One live step of a drag", 0.016},
          {"BM_SettingsSearch", "One key typed into the search", 0.016}}) {
        for (const char *rules : {"200", "1000"}) {
            // Made a std::string so that the text is compared and not the pointers. The 200-rule
            // row is there for comparison and gets no verdict.
            const bool targeted = std::string(rules) == "1000";
            add(std::string(label) + ", " + rules + " rules (median)", std::string(name) + '/' + rules + "_median",
                targeted ? "≤ " + format("%.0f ms", limit * 1e3) : "", [&](const Run &run, Row &row) {
                    row.measured = duration(seconds(run));
                    if (targeted)
                        row.met = verdict(seconds(run) <= limit);
                });
        }
    }
    add("Test a Link, one key typed, 1000 rules (median)", "BM_TestLinkKeystroke/1000_median", "≤ 5 ms",
        [&](const Run &run, Row &row) {
            row.measured = duration(seconds(run));
            row.met = verdict(seconds(run) <= 0.005);
        });
    add("Memory with the settings window open, 1000 rules", "BM_SettingsMemory/1000", "",
        [&](const Run &run, Row &row) {
            row.measured = format("RSS %.1f MB", counter(run, "rss_MB").value_or(0))
                         + format(", %.1f MB of it the window", counter(run, "window_MB").value_or(0));
        });
    add("Settings window opened and closed 150 times: RSS growth after the first", "BM_SettingsReopenMemory/150",
        "≤ 1 MB", [&](const Run &run, Row &row) {
            const double growth = counter(run, "growth_MB").value_or(0);
            row.measured = format("%.2f MB", growth) + format(" (RSS %.1f MB)", counter(run, "rss_MB").value_or(0));
            row.met = verdict(growth <= 1.0);
        });
    for (const char *rules : {"100", "1000"}) {
        const bool targeted = std::string(rules) == "1000";
        add(std::string("Rule check, ") + rules + " rules (median)", std::string("BM_RuleCheck/") + rules + "_median",
            targeted ? "≤ 50 ms" : "", [&](const Run &run, Row &row) {
                row.measured = duration(seconds(run)) + format(", %.0f findings", counter(run, "findings").value_or(0));
                if (targeted)
                    row.met = verdict(seconds(run) <= 0.05);
            });
    }
    // These keys already end in "_median", so they are passed on unchanged, while the label still
    // gets its "(median)" here.
    for (const auto &[key, label, limit] :
         {std::tuple{"BM_ImportRules/10000_median", "Importing 10,000 rules from a document", 0.300},
          {"BM_ExportRules/10000_median", "Exporting 10,000 rules as a document", 0.100}}) {
        add(std::string(label) + " (median)", key, "≤ " + format("%.0f ms", limit * 1e3), [&](const Run &run, Row &row) {
            row.measured = duration(seconds(run));
            row.met = verdict(seconds(run) <= limit);
        });
    }
    add("Hostile regular expressions on a long link (median)", "BM_HostileRegex_median", "≤ 50 ms per link",
        [&](const Run &run, Row &row) {
            row.measured = duration(seconds(run));
            if (const std::optional<double> rules = counter(run, "rules"))
                row.measured += format(", %.0f rules", *rules) + format(", %.0f characters", counter(run, "link_chars").value_or(0));
            row.met = verdict(seconds(run) <= 0.05);
        });

    // When a filter leaves none of these figures, not even the heading is printed.
    if (rows.empty())
        return;
    // A Markdown table, so that it can go into the README as it stands.
    size_t widths[4] = {6, 8, 6, 3};
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): "≤ 5 µs" has
    // 9 bytes but 6 characters. Padding by size() would push the columns out of line.
    const auto width = [](const std::string &text) {
        size_t characters = 0;
        for (unsigned char c : text)
            characters += (c & 0xC0) != 0x80;
        return characters;
    };
    // The widths start at the lengths of the four headings and only grow, so headings fit as well.
    for (const Row &row : rows) {
        const std::string *cells[] = {&row.figure, &row.measured, &row.target, &row.met};
        for (int i = 0; i < 4; ++i)
            widths[i] = std::max(widths[i], width(*cells[i]));
    }
    // Needs the final widths: the padding is an unsigned difference, which would wrap round to a
    // huge count if a cell were wider than its column.
    const auto line = [&](const std::string &a, const std::string &b, const std::string &c, const std::string &d) {
        const std::string *cells[] = {&a, &b, &c, &d};
        out << '|';
        for (int i = 0; i < 4; ++i)
            out << ' ' << *cells[i] << std::string(widths[i] - width(*cells[i]), ' ') << " |";
        out << '\n';
    };
    out << "\nFigures\n\n";
    line("Figure", "Measured", "Target", "Met");
    // Markdown needs this row of dashes under the headings; each cell fills its column exactly, so
    // no padding is added.
    line(std::string(widths[0], '-'), std::string(widths[1], '-'), std::string(widths[2], '-'), std::string(widths[3], '-'));
    for (const Row &row : rows)
        line(row.figure, row.measured, row.target, row.met);
    out.flush();
}

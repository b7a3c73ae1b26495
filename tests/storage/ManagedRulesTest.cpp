/*
 * Tests the rules an administrator sets for a machine. ManagedRules reads one file from each
 * system config folder, the earlier folders first, and LayeredRules lays the result over the
 * user's own RulesStore for a RulesEngine to decide by. The Machine fixture numbers folders inside
 * a temporary one and puts files, broken files or nothing into them. The tests cover merging and
 * warnings, precedence over the user's rules, changes noticed while running, and imports that
 * carry a managed rule's id.
 */
#include "SettingsFile.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "storage/RulesImport.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

Rule rule(const QString &name, const QString &pattern, const QString &browser)
{
    return Rule{QUuid::createUuid(), name, pattern, Rule::MatchType::contains, browser, true, std::nullopt};
}

// Names joined by blanks, so one comparison covers the count and the order of the rules.
QString names(const QList<Rule> &rules)
{
    QStringList out;
    for (const Rule &r : rules)
        out << r.name;
    return out.join(u' ');
}

// System config folders of a machine, each of which may hold an administrator's file.
class Machine : public ::testing::Test {
protected:
    QTemporaryDir root;

    // Only builds the path. A folder exists once write() or the test makes it, so a list of
    // folders may well name missing ones.
    QString folder(int n) const { return root.filePath(QStringLiteral("xdg%1").arg(n)); }
    QString managedFile(int n) const { return folder(n) + QStringLiteral("/zorvet/Pathwick-managed.json"); }
    // Numbered from 1 and listed in order of precedence: folder 1 wins over folder 2.
    QStringList folders(int count) const
    {
        QStringList all;
        for (int n = 1; n <= count; ++n)
            all << folder(n);
        return all;
    }
    void write(int n, const QByteArray &bytes) const
    {
        // A failed assertion leaves only this function and not the test that called it; what the
        // test checks next then fails as well.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(managedFile(n)).absolutePath()));
        // As configuration tools do: a new file renamed over the old one.
        QFile file(managedFile(n) + QStringLiteral(".new"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed before the rename, so all bytes are written by the time the file appears under
        // its final name.
        file.close();
        ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(managedFile(n)).constData());
    }
    void write(int n, const RulesDocument &document) const { write(n, *writeRulesDocument(document)); }
};

// Sets the rules and nothing else. The other settings stay unset, which means that the file has no
// say in them and a later folder may decide.
RulesDocument documentWith(const QList<Rule> &rules)
{
    RulesDocument document;
    document.rules = rules;
    return document;
}

} // namespace

TEST_F(Machine, EarlierFoldersComeFirstAndABrokenFileIsLeftOutWithOneWarning)
{
    const Rule first = rule(QStringLiteral("First"), QStringLiteral("a"), QStringLiteral("firefox-esr"));
    const Rule second = rule(QStringLiteral("Second"), QStringLiteral("b"), QStringLiteral("chromium"));
    // Sets removeTracking but no fallback, while folder 3 sets both. The settings are merged one
    // by one: removeTracking comes from here, the fallback from folder 3.
    RulesDocument one = documentWith({first});
    one.removeTracking = true;
    RulesDocument three = documentWith({second, first}); // the same rule twice applies once
    three.fallback = QStringLiteral("chromium");
    three.removeTracking = false;
    write(1, one);
    // A newer version than this program reads refuses the whole file, even with no rules in it.
    write(2, QByteArray(R"({"format": "pathwick-rules", "version": 7, "rules": []})"));
    write(3, three);
    ASSERT_TRUE(QDir().mkpath(folder(5) + QStringLiteral("/zorvet")));
    // A pipe under the name of the file. Opening one to read waits for a writer, and none will
    // come, so a reader that did not look at the kind of file first would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(managedFile(5)).constData(), 0600), 0);

    // Has to be in place before ManagedRules is made, since its constructor reads the files and
    // warns.
    LogCapture log;
    const ManagedRules managed(folders(6)); // folders 4 and 6 do not exist
    EXPECT_EQ(names(managed.rules()), "First Second");
    EXPECT_EQ(managed.document().fallback, "chromium");
    EXPECT_EQ(managed.document().removeTracking, true) << "the earlier folder's setting wins";
    // Two problems, for folders 2 and 5. A missing folder or file is the ordinary state of a
    // machine and is not reported.
    ASSERT_EQ(managed.problems().size(), 2) << managed.problems().join(u'\n').toStdString();
    EXPECT_EQ(managed.problems().at(0).toStdString(),
              QString(managedFile(2) + QStringLiteral(": version: 7 is newer than this Pathwick reads (1)")).toStdString());
    EXPECT_TRUE(managed.problems().at(1).startsWith(managedFile(5))) << managed.problems().at(1).toStdString();
    const QStringList warnings = log.messages();
    EXPECT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
    for (const QString &problem : managed.problems())
        EXPECT_TRUE(warnings.join(u'\n').contains(problem)) << problem.toStdString();
}

TEST_F(Machine, ManagedRulesDecideFirstAndLockTheirSettingsWhileTheUsersRulesStillRoute)
{
    RulesDocument admin = documentWith({rule(QStringLiteral("Admin"), QStringLiteral("corp"), QStringLiteral("chromium"))});
    admin.fallback = QStringLiteral("org.example.Locked");
    admin.unwrapLinks = false;
    write(1, admin);
    RulesStore user;
    // "Mine" matches corp links just as the administrator's rule does, so the first decision below
    // shows which list is asked first.
    user.setRules({rule(QStringLiteral("Mine"), QStringLiteral("corp"), QStringLiteral("firefox-esr")),
                   rule(QStringLiteral("Docs"), QStringLiteral("docs"), QStringLiteral("firefox-esr"))});
    user.setFallbackBrowserID(QStringLiteral("org.example.Mine"));
    ManagedRules managed(folders(1));
    const LayeredRules layered(user, managed);
    InterceptDebugStore debug;
    NullLauncher launcher;
    RulesEngine engine(layered, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
    // decide() is asked anew for each link, so the same engine shows the change after the reload.
    const auto decide = [&](const char *link) { return engine.decide(*Link::parse(QLatin1String(link)), {}); };

    EXPECT_EQ(decide("https://corp.example/").targetBundleID, "chromium");
    // The index counts through both lists, the managed rules first, so 0 is the administrator's
    // rule.
    EXPECT_EQ(decide("https://corp.example/").ruleIndex, 0);
    EXPECT_EQ(layered.managedCount(), 1);
    EXPECT_EQ(decide("https://docs.example/").targetBundleID, "firefox-esr");
    EXPECT_EQ(decide("https://other.example/").targetBundleID, "org.example.Locked");
    EXPECT_FALSE(layered.rewriteOptions().unwrapLinks);
    // The user's own choices stay theirs, only covered.
    EXPECT_EQ(user.fallbackBrowserID(), "org.example.Mine");
    EXPECT_TRUE(user.unwrapLinksEnabled());

    // A managed file that breaks takes only its own rules with it.
    write(1, QByteArray("{ not json"));
    // Nothing watches the folders in this test, so the change is read only by this call. The layer
    // was made before it and must see the new state: the rule, the locked fallback and the count
    // are gone together, and the user's own choices come out from under them.
    managed.reload();
    EXPECT_EQ(layered.managedCount(), 0);
    EXPECT_EQ(decide("https://corp.example/").targetBundleID, "firefox-esr");
    EXPECT_EQ(decide("https://other.example/").targetBundleID, "org.example.Mine");
    EXPECT_EQ(managed.problems().size(), 1);
}

TEST_F(Machine, AChangedFileAppliesOnceItSettles)
{
    // The config folder is there, as /etc/xdg is on every machine; its zorvet folder and the file
    // come later, from a tool.
    ASSERT_TRUE(QDir().mkpath(folder(2)));
    // Made while folder 1 is missing and folder 2 is empty, so it has no file to watch yet.
    ManagedRules managed(folders(2));
    FakeScheduler scheduler;
    managed.watch(scheduler);
    // Connected before the file is written, so that no change can slip past.
    QSignalSpy changed(&managed, &ManagedRules::changed);
    write(2, documentWith({rule(QStringLiteral("Late"), QStringLiteral("x"), QStringLiteral("chromium"))}));
    // Two clocks are at work: word of a changed file comes from the system in real time, while the
    // quiet period before a reload runs on the fake scheduler. Each round therefore moves the
    // scheduler on by a second, or the reload would never fall due.
    ASSERT_TRUE(waitUntil([&] {
        scheduler.advanceBy(1s);
        return changed.size() > 0;
    }));
    EXPECT_EQ(names(managed.rules()), "Late");
    write(2, documentWith({}));
    // Waits for the rules and not for the signal, which the first change has already counted.
    ASSERT_TRUE(waitUntil([&] {
        scheduler.advanceBy(1s);
        return managed.rules().isEmpty();
    }));
}

TEST_F(Machine, AnImportNeverTakesARuleWithTheIdOfAManagedOne)
{
    const Rule admin = rule(QStringLiteral("Admin"), QStringLiteral("corp"), QStringLiteral("chromium"));
    write(1, documentWith({admin}));
    const ManagedRules managed(folders(1));
    SettingsFile file;
    std::unique_ptr<RulesStore> user = file.store();
    // The copy keeps the id of the administrator's rule and sends its links to another browser.
    Rule forged = admin;
    forged.browserBundleID = QStringLiteral("org.example.Elsewhere");
    // The managed rules are handed over so that their ids can be left out. The user's store has no
    // such rule, so without them the merge would see nothing wrong with the forged one.
    const RulesImport::Outcome outcome = RulesImport::importInto(
        *user, documentWith({forged, rule(QStringLiteral("Mine"), QString(), QStringLiteral("firefox-esr"))}),
        RulesImport::Mode::merge, managed.rules());
    EXPECT_EQ(names(user->rules()), "Mine");
    // What is left out is counted in the outcome's line, so the user learns why a rule did not
    // arrive.
    EXPECT_TRUE(outcome.line().contains(QStringLiteral("1 left out, set by your administrator"))) << outcome.line().toStdString();
    EXPECT_EQ(names(managed.rules()), "Admin");
    EXPECT_EQ(managed.rules().first().browserBundleID, "chromium");
}

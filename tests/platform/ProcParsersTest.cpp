/*
 * Feeds tables of sample text to the parsers that work out which application a process belongs to,
 * from unit names, cgroup files, environment blocks, sandbox info and process status records. Each
 * row pairs an input with the id or number it must give, or with nothing when the input is to be
 * refused. Most refusals sit one small change away from an accepted row, so they mark the exact
 * edge of each rule. The last test mutates valid records at random and checks only what must hold
 * for any input.
 */
#include "platform/linux/ProcTexts.h"
#include "platform/linux/SystemdUnits.h"
#include "support/QtPrinters.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// One table row; an empty optional means that the parser must refuse the input.
struct Case {
    QByteArray input;
    std::optional<QString> expected;
};

// Quotes keep an id that is an empty string apart from no id at all in a failure message.
std::string show(const std::optional<QString> &id)
{
    return id ? '"' + id->toStdString() + '"' : std::string("nothing");
}

// Takes the parser as a plain function pointer, so one loop serves the unit name, desktop file and
// sandbox tables. The second call to the parser only builds the message and runs on failure alone.
void expectCases(std::optional<QString> (*parse)(QByteArrayView), const QList<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(parse(c.input), c.expected) << c.input.toStdString() << " gave " << show(parse(c.input));
}

const std::nullopt_t nothing = std::nullopt;

} // namespace

TEST(UnitNames, ApplicationUnitsOfTheDesktopConventions)
{
    // In the first row "app-" and ".scope" come off, then the random part 2437 and the launcher
    // "gnome"; only then is \x2d turned into "-". Unescaping sooner would make the id's own dashes
    // look like separators. Services may carry "@" and an instance, or end in "-autostart", and
    // both are dropped; slices may do without a random part. Decoded bytes must be valid UTF-8,
    // which \xff\xfe is not. The 300 letters exceed the 255 bytes a Linux file name can have.
    expectCases(SystemdUnits::appIDFromUnitName, {
        {R"(app-gnome-org.gnome.Evolution\x2dalarm\x2dnotify-2437.scope)", "org.gnome.Evolution-alarm-notify"},
        {"app-KDE-org.kde.okular@12345.service", "org.kde.okular"},
        {"app-firefox.service", "firefox"},
        {R"(app-glib-spice\x2dvdagent-1839.scope)", "spice-vdagent"},
        {"app-not-a-well-formed-unit-name", nothing},
        {"app-org.gnome.Evince-12345.scope", "org.gnome.Evince"},
        {"app-flatpak-org.telegram.desktop-12345.scope", "org.telegram.desktop"},
        {"app-org.kde.amarok.service", "org.kde.amarok"},
        {"app-gnome-org.gnome.Evince@12345.service", "org.gnome.Evince"},
        {"app-org.gnome.Evince@.service", "org.gnome.Evince"},
        {"app-gnome-org.gnome.Evince.service", "org.gnome.Evince"},
        {"app-gnome-org.gnome.Evince-autostart.service", "org.gnome.Evince"},
        {"app-org.gnome.Evince-autostart.service", "org.gnome.Evince"},
        {R"(app-gnome\x2dkeyring\x2dssh@autostart.service)", "gnome-keyring-ssh"},
        {"app-org.gnome.Terminal.slice", "org.gnome.Terminal"},
        {"app-gnome-org.gnome.Terminal-77.slice", "org.gnome.Terminal"},
        {R"(app-gnome-\xe6\x97\xa5\xe6\x9c\xac-1.scope)", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac")},
        // A scope needs its random part, and an unescaped "-" cannot be told from a separator.
        {"app-firefox.scope", nothing},
        {"app-gnome-org.gnome.Evince-extra-12345.scope", nothing},
        {"app-a-b-c.service", nothing},
        {"app-gnome-org.gnome.Evince@1.scope", nothing},
        {"app.slice", nothing},
        {"app-.service", nothing},
        {"app--x-1.scope", nothing},
        {"app-gnome--1.scope", nothing},
        {"application-firefox.service", nothing},
        {"snap.firefox.firefox.service", nothing},
        {"App-firefox.service", nothing},
        {"app-firefox.service.d", nothing},
        {"init.scope", nothing},
        {"", nothing},
        // Escapes that are not \xNN, or that would make an id no desktop entry can have.
        {R"(app-fire\fox.service)", nothing},
        {R"(app-fire\x2.service)", nothing},
        {R"(app-fire\xzz.service)", nothing},
        {R"(app-firefox\x.service)", nothing},
        {R"(app-firefox\.service)", nothing},
        {R"(app-a\x2fb.service)", nothing},
        {R"(app-a\x00b.service)", nothing},
        {R"(app-a\x0ab.service)", nothing},
        {R"(app-\xff\xfe.service)", nothing},
        {"app-" + QByteArray(300, 'a') + ".service", nothing},
    });
}

TEST(UnitNames, AnEscapedIdReadsBackFromTheUnitNamedAfterIt)
{
    // Covers a dash, plain dots, a space with a backslash, a leading dot and characters of several
    // bytes, each of which the escaping must carry through unchanged.
    const QList<QString> ids{QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox"), QStringLiteral("a b\\c"),
                             QStringLiteral(".hidden"), QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac-x")};
    for (const QString &id : ids) {
        const QByteArray escaped = SystemdUnits::escape(id.toUtf8());
        // A "-" is missing from the allowed set on purpose: one left unescaped would be read as a
        // separator. The cast matters because isalnum is undefined for negative char values.
        for (const char c : escaped)
            EXPECT_TRUE(QByteArray("\\:_.").contains(c) || std::isalnum(uchar(c))) << escaped.toStdString();
        EXPECT_EQ(SystemdUnits::appIDFromUnitName(QByteArray("app-pathwick-" + escaped + "-0123456789abcdef.scope")), id)
            << escaped.toStdString();
    }
    EXPECT_EQ(SystemdUnits::escape("firefox-esr"), R"(firefox\x2desr)");
    // Only a leading dot is escaped; the one inside the name stays.
    EXPECT_EQ(SystemdUnits::escape(".x.y"), R"(\x2ex.y)");
}

TEST(UnitNames, SnapUnitsGiveTheDesktopIdOfTheSnapApplication)
{
    // The id is the snap name and the application name joined by "_". In a scope the application
    // ends at the first unescaped "-", since the random part holds dashes itself, while a dash in
    // a name is written \x2d. A service has no random part, so "snap.lxd.daemon.service" gives
    // "lxd_daemon". The hook row has one dotted part too many and is refused, as are empty parts
    // and other unit types.
    expectCases(SystemdUnits::snapIDFromUnitName, {
        {"snap.firefox.firefox-5b4c0e6e-7f63-4c1e-a6f4-4c0ad3a5b2f1.scope", "firefox_firefox"},
        {R"(snap.snap\x2dstore.snap\x2dstore-1b2c3d4e-0000-4000-8000-000000000000.scope)", "snap-store_snap-store"},
        {"snap.thunderbird_beta.thunderbird-a.scope", "thunderbird_beta_thunderbird"},
        {"snap.lxd.daemon.service", "lxd_daemon"},
        {"snap.firefox.hook.configure-5b4c0e6e-7f63-4c1e-a6f4-4c0ad3a5b2f1.scope", nothing},
        {"snap.firefox.firefox.scope", nothing},
        {"snap.firefox.service", nothing},
        {"snap..firefox.service", nothing},
        {"snap.firefox..service", nothing},
        {"snap.firefox.firefox.timer", nothing},
        {"snapd.service", nothing},
        {"snap.a.b.mount", nothing},
        {R"(snap.fire\x2ffox.x.service)", nothing},
        {"app-firefox.service", nothing},
    });
}

TEST(Cgroup, InnermostUnitOfTheSystemdHierarchy)
{
    const auto app = [](QByteArrayView file) { return SystemdUnits::idFromCgroup(file, SystemdUnits::appIDFromUnitName); };
    // None of these outer units names an application, so an id found in the rows below comes from
    // what is appended.
    const QByteArray user = "/user.slice/user-1000.slice/user@1000.service/app.slice/";
    // The search goes from the end of the path outwards until a unit gives an id. "tab-3" gives
    // none, so the scope around it answers; with a terminal slice around a firefox scope, the
    // inner scope wins. Only the "0::" line and the "name=systemd" line are read, so the cpu line
    // naming "other" is passed over. A line without both colons is no record.
    const QList<Case> cases{
        {"0::" + user + "app-gnome-firefox-4242.scope\n", "firefox"},
        {"0::" + user + "app-gnome-firefox-4242.scope", "firefox"},
        // A shell in a terminal tab sits in its own scope inside the terminal's slice.
        {"0::" + user + "app-org.gnome.Terminal.slice/vte-spawn-0f6bd3c1-54a1.scope\n", "org.gnome.Terminal"},
        {"0::" + user + "app-gnome-org.gnome.Terminal-1.slice/app-gnome-firefox-2.scope\n", "firefox"},
        {"0::" + user + "app-gnome-firefox-4242.scope/tab-3\n", "firefox"},
        // The systemd hierarchies count, other controllers do not.
        {"12:cpu,cpuacct:/app-gnome-other-1.scope\n1:name=systemd:" + user + "app-gnome-firefox-4242.scope\n0::/\n", "firefox"},
        {"4:memory:" + user + "app-gnome-firefox-4242.scope\n0::/init.scope\n", nothing},
        {"0::" + user + "gnome-terminal-server.service\n", nothing},
        {"0::/system.slice/dbus.service\n", nothing},
        {"0::/\n", nothing},
        {"0:/app-firefox.service\n", nothing},
        {"app-firefox.service\n", nothing},
        {"", nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app(c.input), c.expected) << c.input.toStdString();
    // The same walk with the snap parser, which shows that the unit rule is the caller's choice.
    EXPECT_EQ(SystemdUnits::idFromCgroup(QByteArray("0::" + user + "snap.firefox.firefox-1a2b.scope\n"), SystemdUnits::snapIDFromUnitName),
              "firefox_firefox");
}

TEST(Environ, LaunchedDesktopFileCountsOnlyForTheProcessGioLaunched)
{
    // Ends every entry with a NUL, the last one included, as the kernel lays out an environment
    // block.
    const auto environ = [](std::initializer_list<const char *> entries) {
        QByteArray block;
        for (const char *entry : entries)
            block += QByteArray(entry) + '\0';
        return block;
    };
    const char *file = "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.Evince.desktop";
    struct EnvCase {
        QByteArray environ;
        std::optional<QString> expected;
    };
    // The file name counts only if the pid beside it equals 4242, the process asked about; the
    // order of the two variables is free. The pid must be digits and nothing else, so a space, a
    // sign or a trailing letter refuses it, and so does a number too big for 64 bits. Names must
    // match in full, which the X rows check at either end.
    const QList<EnvCase> cases{
        {environ({"HOME=/home/u", file, "GIO_LAUNCHED_DESKTOP_FILE_PID=4242", "LANG=C"}), "org.gnome.Evince"},
        {environ({"GIO_LAUNCHED_DESKTOP_FILE_PID=4242", file}), "org.gnome.Evince"},
        // Inherited by a child: the pid is the parent's.
        {environ({file, "GIO_LAUNCHED_DESKTOP_FILE_PID=4241"}), nothing},
        {environ({file}), nothing},
        {environ({"GIO_LAUNCHED_DESKTOP_FILE_PID=4242"}), nothing},
        {environ({file, "GIO_LAUNCHED_DESKTOP_FILE_PID=04242x"}), nothing},
        {environ({file, "GIO_LAUNCHED_DESKTOP_FILE_PID= 4242"}), nothing},
        {environ({file, "GIO_LAUNCHED_DESKTOP_FILE_PID=-4242"}), nothing},
        {environ({file, "GIO_LAUNCHED_DESKTOP_FILE_PID=99999999999999999999"}), nothing},
        {environ({file, "GIO_LAUNCHED_DESKTOP_FILE_PID="}), nothing},
        // The first of duplicated variables is the one getenv reads.
        {environ({"GIO_LAUNCHED_DESKTOP_FILE_PID=4242", "GIO_LAUNCHED_DESKTOP_FILE_PID=1", file}), "org.gnome.Evince"},
        {environ({"GIO_LAUNCHED_DESKTOP_FILE_PID=1", "GIO_LAUNCHED_DESKTOP_FILE_PID=4242", file}), nothing},
        {environ({"XGIO_LAUNCHED_DESKTOP_FILE_PID=4242", "GIO_LAUNCHED_DESKTOP_FILE_PIDX=4242", file}), nothing},
        // Without NUL separators the block is one entry.
        {QByteArray(file) + " GIO_LAUNCHED_DESKTOP_FILE_PID=4242", nothing},
        {"", nothing},
    };
    // NULs are swapped for "|" in a copy, so the entries can be told apart in a failure message.
    for (const EnvCase &c : cases)
        EXPECT_EQ(ProcTexts::launchedDesktopID(c.environ, 4242), c.expected) << QByteArray(c.environ).replace('\0', '|').toStdString();
}

TEST(Environ, DesktopFileIdIsThePathBelowTheApplicationsFolder)
{
    // The last "applications" folder in the path is the one that counts, as the /opt row shows,
    // and each slash below it becomes "-": "kde4/okular.desktop" gives "kde4-okular". With no such
    // folder the bare file name is used. A name that is only the suffix would leave an empty id
    // and is refused.
    expectCases(ProcTexts::desktopFileID, {
        {"/usr/share/applications/org.gnome.Evince.desktop", "org.gnome.Evince"},
        {"/home/u/.local/share/applications/kde4/okular.desktop", "kde4-okular"},
        {"/opt/applications/share/applications/firefox.desktop", "firefox"},
        {"/var/lib/snapd/desktop/applications/firefox_firefox.desktop", "firefox_firefox"},
        {"/tmp/elsewhere/viewer.desktop", "viewer"},
        {"viewer.desktop", "viewer"},
        {"/usr/share/applications/.desktop", nothing},
        {"/usr/share/applications/firefox", nothing},
        {"/usr/share/applications/firefox.desktop/", nothing},
        {"", nothing},
    });
}

TEST(FlatpakInfo, ApplicationName)
{
    // The name is taken only from inside [Application], so the one under [Instance] is skipped,
    // and a header without its closing bracket opens no group. Spaces around "=" are dropped.
    expectCases(ProcTexts::flatpakAppID, {
        {"[Application]\nname=org.telegram.desktop\nruntime=runtime/org.freedesktop.Platform/x86_64/23.08\n", "org.telegram.desktop"},
        {"# sandbox\n[Instance]\nname=other\n\n[Application]\nname = org.gnome.Maps\n", "org.gnome.Maps"},
        {"[Runtime]\nname=org.gnome.Platform\n", nothing},
        {"[Application]\nruntime=x\n", nothing},
        {"[Application]\nname=\n", nothing},
        {"[Application]\nname=a/b\n", nothing},
        {"name=org.gnome.Maps\n", nothing},
        {"[Application\nname=org.gnome.Maps\n", nothing},
        {"\xff\xfe[\0\0", nothing},
        {"", nothing},
    });
}

TEST(Status, ParentPid)
{
    // The key must start its line: in the fourth row "PPid:" is part of the process name, so the
    // answer is 6 and not 5. A parent of 0 means that there is none and gives nothing, unlike in
    // the stat parser below.
    const QList<std::pair<QByteArray, std::optional<qint64>>> cases{
        {"Name:\tgio\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t300\nPid:\t300\nPPid:\t299\nTracerPid:\t0\n", 299},
        {"PPid:\t1", 1},
        {"PPid:  17  \n", 17},
        {"Name:\tPPid:\t5\nPPid:\t6\n", 6},
        {"PPid:\t0\n", std::nullopt},
        {"PPid:\t-3\n", std::nullopt},
        {"PPid:\tabc\n", std::nullopt},
        {"PPid:\n", std::nullopt},
        {"Pid:\t5\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[status, expected] : cases)
        EXPECT_EQ(ProcTexts::parentPid(status), expected) << status.toStdString();
}

TEST(Stat, ParentAndStartTime)
{
    // These 17 values fill fields 5 to 21, between the parent in field 4 and the start time in
    // field 22. Adding or removing one would shift the start time.
    const QByteArray tail = " 0 0 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 ";
    const auto stat = [&](const QByteArray &name, const QByteArray &parent, const QByteArray &start) -> QByteArray {
        return "300 (" + name + ") S " + parent + tail + start + " 123 456\n";
    };
    using Stat = ProcTexts::Stat;
    // The name may itself hold spaces and brackets, so fields must be counted from the last ")".
    // In the second row, counting from the first one would give parent 7 instead of 299. Zero is
    // valid here for both numbers, while a record that ends before the start time is refused
    // whole.
    const QList<std::pair<QByteArray, std::optional<Stat>>> cases{
        {stat("gio", "299", "87654"), Stat{299, 87654}},
        {stat("a) S 7 8 9", "299", "87654"), Stat{299, 87654}},
        {stat("with space", "1", "0"), Stat{1, 0}},
        {stat("kthreadd", "0", "5"), Stat{0, 5}},
        {stat("x", "-3", "5"), std::nullopt},
        {stat("x", "abc", "5"), std::nullopt},
        {stat("x", "2", "5x"), std::nullopt},
        {stat("x", "2", "99999999999999999999999"), std::nullopt},
        {"300 (x) S 2 0 0", std::nullopt},
        {QByteArray("300 x S 2") + tail + "5", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        const std::optional<Stat> got = ProcTexts::processStat(text);
        EXPECT_EQ(got.has_value(), expected.has_value()) << text.toStdString();
        // The fields are read only when both sides hold a value; a mismatch there has already
        // failed above.
        if (got && expected)
            EXPECT_TRUE(got->parentPid == expected->parentPid && got->startTime == expected->startTime) << text.toStdString();
    }
}

// Whatever bytes the records hold, the parsers return, and every id they return could name a
// desktop entry.
TEST(Parsers, ArbitraryBytesNeverYieldAMalformedId)
{
    // Giving no id is always acceptable. A given one must not be empty or hold a slash, a NUL or a
    // newline.
    const auto wellFormed = [](const std::optional<QString> &id) {
        return !id || (!id->isEmpty() && !id->contains(u'/') && !id->contains(QChar(0)) && !id->contains(u'\n'));
    };
    // One valid record for each format, so a few edits leave input that gets deep into a parser.
    // The environment record needs the literal macro, because building from a plain C string would
    // stop at its first NUL.
    const QList<QByteArray> seeds{
        R"(0::/user.slice/app.slice/app-gnome-org.gnome.Evolution\x2dalarm\x2dnotify-2437.scope)",
        "snap.snap\\x2dstore.snap\\x2dstore-1b2c.scope",
        QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE=/a/applications/x.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=7\0"),
        "[Application]\nname=org.example.App\n",
        "PPid:\t7\n",
        "7 (sh) S 6 7 7 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 1234 5 6\n",
    };
    // A fixed seed makes each run produce the same inputs, so a failure can be repeated.
    QRandomGenerator random(20240521);
    // Mostly characters that the parsers treat specially, the NUL included, so that edits hit
    // separators and escapes often.
    const char alphabet[] = "app-snap.\\x2d@/:\n\0=[]_GIO_LAUNCHED_DESKTOP_FILE_PID7service.scope.slice\xff\x80";
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = seeds[round % seeds.size()];
        // The upper bound is excluded, so a round makes 1 to 11 edits.
        const int edits = random.bounded(1, 12);
        for (int e = 0; e < edits; ++e) {
            // Removals can empty the record, and then there is no position to draw.
            const int at = bytes.isEmpty() ? 0 : random.bounded(bytes.size());
            // One time in three any byte at all, otherwise one from the alphabet. The size minus
            // one leaves out the literal's closing NUL but keeps the NUL inside it.
            const char c = random.bounded(3) == 0 ? char(random.bounded(256)) : alphabet[random.bounded(int(sizeof alphabet) - 1)];
            switch (random.bounded(3)) {
            case 0: bytes.insert(at, c); break;
            case 1: if (!bytes.isEmpty()) bytes[at] = c; break;
            // Removes 1 to 3 bytes; QByteArray stops at the end if fewer are left.
            default: bytes.remove(at, random.bounded(1, 4)); break;
            }
        }
        // Hex shows the exact input even when it holds NULs or unprintable bytes.
        const std::string hex = bytes.toHex().toStdString();
        ASSERT_TRUE(wellFormed(SystemdUnits::appIDFromUnitName(bytes))) << hex;
        ASSERT_TRUE(wellFormed(SystemdUnits::snapIDFromUnitName(bytes))) << hex;
        ASSERT_TRUE(wellFormed(SystemdUnits::idFromCgroup(bytes, SystemdUnits::appIDFromUnitName))) << hex;
        // Asks for pid 7 because the seed names it; with another pid the unedited record would be
        // refused before its path was looked at.
        ASSERT_TRUE(wellFormed(ProcTexts::launchedDesktopID(bytes, 7))) << hex;
        ASSERT_TRUE(wellFormed(ProcTexts::desktopFileID(bytes))) << hex;
        ASSERT_TRUE(wellFormed(ProcTexts::flatpakAppID(bytes))) << hex;
        // Nothing counts as 1 and passes, so only a returned pid of zero or less fails.
        ASSERT_GT(ProcTexts::parentPid(bytes).value_or(1), 0) << hex;
        // Here a parent of 0 is allowed, so the bound is looser than the one above.
        if (const std::optional<ProcTexts::Stat> stat = ProcTexts::processStat(bytes))
            ASSERT_GE(stat->parentPid, 0) << hex;
    }
}

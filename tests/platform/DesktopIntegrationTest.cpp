#include "platform/linux/LinuxDesktopIntegration.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/FreshProcess.h"

#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RunProgram.h"
#include "support/Wait.h"
#include "support/XdgFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder of fake desktop commands that record their arguments, and by default the whole PATH,
// so that no real settings window opens whatever the machine has installed.
class FakeDesktop {
public:
    enum class Path { alone, first };
    explicit FakeDesktop(Path path = Path::alone) : m_path(qgetenv("PATH"))
    {
        qputenv("PATH", path == Path::alone ? m_dir.path().toLocal8Bit() : m_dir.path().toLocal8Bit() + ':' + m_path);
    }
    ~FakeDesktop() { qputenv("PATH", m_path); }

    // `body` runs after the arguments are recorded.
    void add(const QString &program, const QString &body)
    {
        QFile file(QDir(m_dir.path()).filePath(program));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n%3\n")
                       .arg(program, log(), body)
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    QString log() const { return QDir(m_dir.path()).filePath(QStringLiteral("log")); }
    QString flag() const { return QDir(m_dir.path()).filePath(QStringLiteral("flag")); }

    QStringList ran() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits for the lines the detached commands write as they start.
    bool waitForLines(qsizetype count) const
    {
        return waitUntil([&] { return ran().size() >= count; });
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

int offer(LinuxDesktopIntegration &desktop)
{
    QSignalSpy finished(&desktop, &LinuxDesktopIntegration::offerFinished);
    desktop.offerAsDefaultBrowser({});
    if (!finished.wait(10000))
        return -2;
    return finished.first().first().toInt();
}

} // namespace

TEST(DefaultBrowserOffer, TriesTheCommandsInOrderAndStopsAtTheFirstSuccess)
{
    if (rerunInFreshProcess())
        return;
    const QString xdg = QStringLiteral("xdg-settings set default-web-browser com.zorvet.Pathwick.desktop");
    const QString gnome = QStringLiteral("gnome-control-center default-apps");
    const QString kde = QStringLiteral("systemsettings kcm_componentchooser");
    struct Case {
        const char *what;
        int xdgExit; // -1: not installed
        bool gnomeInstalled;
        bool kdeInstalled;
        int succeeded;
        QStringList ran;
    };
    const Case cases[] = {
        {"xdg-settings sets it", 0, true, true, 0, {xdg}},
        {"xdg-settings refuses: GNOME's page", 1, true, true, 1, {xdg, gnome}},
        {"no GNOME: KDE's page", 2, false, true, 2, {xdg, kde}},
        {"nothing works: nothing else happens", 1, false, false, -1, {xdg}},
        {"nothing installed at all", -1, false, false, -1, {}},
    };
    // No Pathwick entry in these folders, so GIO cannot make it the default and the commands run.
    XdgFixture xdgFolders;
    xdgFolders.exportEnvironment();
    for (const Case &c : cases) {
        FakeDesktop fakes;
        if (c.xdgExit >= 0)
            fakes.add(QStringLiteral("xdg-settings"), QStringLiteral("exit %1").arg(c.xdgExit));
        if (c.gnomeInstalled)
            fakes.add(QStringLiteral("gnome-control-center"), {});
        if (c.kdeInstalled)
            fakes.add(QStringLiteral("systemsettings"), {});
        LinuxDesktopIntegration desktop;
        EXPECT_EQ(offer(desktop), c.succeeded) << c.what;
        EXPECT_TRUE(fakes.waitForLines(c.ran.size())) << c.what;
        EXPECT_EQ(fakes.ran(), c.ran) << c.what;
    }
}

TEST(DefaultBrowserOffer, ReturnsBeforeTheCommandHasFinished)
{
    if (rerunInFreshProcess())
        return;
    XdgFixture xdgFolders;
    xdgFolders.exportEnvironment();
    FakeDesktop fakes;
    // Reports whether the flag appeared while it was running, which can only happen when the
    // offer handed control back to the caller at once.
    fakes.add(QStringLiteral("xdg-settings"),
              QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 100 ]; do /bin/sleep 0.05; "
                             "i=$((i+1)); done; [ -e '%1' ] && echo saw-flag >> '%2'; exit 1")
                  .arg(fakes.flag(), fakes.log()));
    LinuxDesktopIntegration desktop;
    QSignalSpy finished(&desktop, &LinuxDesktopIntegration::offerFinished);
    desktop.offerAsDefaultBrowser({});
    QFile flag(fakes.flag());
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.first().first().toInt(), -1);
    EXPECT_TRUE(fakes.ran().contains(QStringLiteral("saw-flag")));
}

namespace {

// Two applications, "Old" the default of every web type, and no desktop named, so that
// xdg-settings does what it does on any desktop it does not know.
void useSession(const XdgFixture &xdg);

void exportSession(XdgFixture &xdg)
{
    xdg.addWebApplication(QStringLiteral("org.example.Old"), QStringLiteral("Old Browser"));
    xdg.addWebApplication(QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("Pathwick"));
    xdg.updateDesktopDatabase();
    xdg.setWebDefaults(QStringLiteral("org.example.Old.desktop"));
    useSession(xdg);
}

// This process in the session alone: its folders, no desktop named, no display.
void useSession(const XdgFixture &xdg)
{
    const QProcessEnvironment env = xdg.environment();
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION",
                             "DISPLAY", "WAYLAND_DISPLAY"})
        qunsetenv(name);
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME"})
        qputenv(name, env.value(QLatin1String(name)).toUtf8());
}

BrowserDefaults read(LinuxDesktopIntegration &desktop)
{
    std::optional<BrowserDefaults> result;
    desktop.readBrowserDefaults([&](const BrowserDefaults &defaults) { result = defaults; });
    return waitUntil([&] { return result.has_value(); }, 10000) ? *result : BrowserDefaults{QStringLiteral("no answer"), {}};
}

QString apply(LinuxDesktopIntegration &desktop, const BrowserDefaults &defaults)
{
    std::optional<QString> result;
    desktop.applyBrowserDefaults(defaults, [&](const QString &error) { result = error; });
    return waitUntil([&] { return result.has_value(); }, 10000) ? *result : QStringLiteral("no answer");
}

} // namespace

// Reads and writes what xdg-settings and mimeapps.list really hold. Alone in its process, since
// GIO reads the XDG folders once.
TEST(BrowserDefaults, AreReadFromTheDesktopAndWrittenBackIntoMimeappsList)
{
    if (rerunInFreshProcess())
        return;
    XdgFixture session;
    exportSession(session);
    LinuxDesktopIntegration desktop;
    const QString old = QStringLiteral("org.example.Old.desktop");
    const BrowserDefaults before = read(desktop);
    EXPECT_EQ(before.webBrowser, old);
    for (const QString &type : BrowserDefaults::webTypes())
        EXPECT_EQ(before.byType.value(type), old) << type.toStdString();
    EXPECT_EQ(desktop.applicationName(old), QStringLiteral("Old Browser"));
    EXPECT_EQ(desktop.applicationName(QStringLiteral("org.example.Gone.desktop")), std::nullopt);

    const QString pathwick = QStringLiteral("com.zorvet.Pathwick.desktop");
    session.setWebDefaults(pathwick);
    EXPECT_EQ(apply(desktop, before), QString());
    for (const QString &type : BrowserDefaults::webTypes())
        EXPECT_EQ(session.webDefaults().value(type), old) << type.toStdString();

    // When xdg-settings fails, the types are still given back, and the failure is told.
    session.setWebDefaults(pathwick);
    FakeDesktop fakes(FakeDesktop::Path::first);
    fakes.add(QStringLiteral("xdg-settings"), QStringLiteral("echo 'no such desktop' >&2; exit 3"));
    const QString error = apply(desktop, before);
    EXPECT_EQ(error.toStdString(), "xdg-settings set default-web-browser failed: no such desktop");
    for (const QString &type : BrowserDefaults::webTypes())
        EXPECT_EQ(session.webDefaults().value(type), old) << type.toStdString();
}

namespace {

struct FileState {
    QByteArray bytes;
    QFile::Permissions permissions;
    friend bool operator==(const FileState &, const FileState &) = default;
    friend void PrintTo(const FileState &state, std::ostream *os)
    {
        *os << "mode " << std::oct << int(state.permissions) << std::dec << ":\n" << state.bytes.toStdString();
    }
};

FileState stateOf(const QString &path)
{
    QFile file(path);
    return {file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), file.permissions()};
}

} // namespace

// Pathwick's own entry installed into the user's folder, as `make run` puts it, and made the
// default by GIO, by the real xdg-settings, and on KDE through xdg-settings as well. Alone in its
// process, since GIO reads the XDG folders once.
TEST(DefaultBrowserOffer, LeavesTheInstalledEntryAsItWasAndValid)
{
    if (rerunInFreshProcess())
        return;
    XdgFixture session;
    const QString prefix = session.root() + QStringLiteral("/local");
    const ProgramResult installed = runProgram(QStringLiteral("cmake"),
        {QStringLiteral("--install"), QStringLiteral(PATHWICK_BINARY_DIR), QStringLiteral("--prefix"), prefix},
        QProcessEnvironment::systemEnvironment(), QString(), 60000);
    ASSERT_EQ(installed.exitCode, 0) << installed.err.toStdString();
    const QString entry = session.dataHome() + QStringLiteral("/applications/com.zorvet.Pathwick.desktop");
    QDir().mkpath(session.dataHome() + QStringLiteral("/applications"));
    ASSERT_TRUE(QFile::copy(prefix + QStringLiteral("/share/applications/com.zorvet.Pathwick.desktop"), entry));
    session.addWebApplication(QStringLiteral("org.example.Old"), QStringLiteral("Old Browser"));
    session.updateDesktopDatabase();
    session.setWebDefaults(QStringLiteral("org.example.Old.desktop"));
    useSession(session);
    const FileState before = stateOf(entry);
    const auto validAndHandlingLinks = [&] {
        const ProgramResult validated = runProgram(QStringLiteral("desktop-file-validate"), {entry});
        EXPECT_EQ(validated.exitCode, 0) << validated.out.toStdString() << validated.err.toStdString();
        EXPECT_TRUE(LinuxWorkspace().applicationsForURLScheme(QStringLiteral("https")).contains("com.zorvet.Pathwick"));
    };
    validAndHandlingLinks();

    LinuxDesktopIntegration desktop;
    EXPECT_EQ(offer(desktop), LinuxDesktopIntegration::kSetThroughGio);
    for (const QString &type : BrowserDefaults::webTypes())
        EXPECT_EQ(session.webDefaults().value(type), QStringLiteral("com.zorvet.Pathwick.desktop")) << type.toStdString();
    EXPECT_EQ(stateOf(entry), before);
    validAndHandlingLinks();

    const ProgramResult xdgSettings = runProgram(QStringLiteral("xdg-settings"),
        {QStringLiteral("set"), QStringLiteral("default-web-browser"), QStringLiteral("com.zorvet.Pathwick.desktop")},
        session.environment(), QString(), 60000);
    EXPECT_EQ(xdgSettings.exitCode, 0) << xdgSettings.err.toStdString();
    EXPECT_EQ(stateOf(entry), before);
    validAndHandlingLinks();

    // KDE's own browser setting is xdg-settings' to write.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    FakeDesktop fakes(FakeDesktop::Path::first);
    fakes.add(QStringLiteral("xdg-settings"), QStringLiteral("exit 0"));
    EXPECT_EQ(offer(desktop), LinuxDesktopIntegration::kSetThroughGio);
    EXPECT_EQ(fakes.ran(), QStringList{"xdg-settings set default-web-browser com.zorvet.Pathwick.desktop"});
    EXPECT_EQ(stateOf(entry), before);
}

// A desktop entry this program reads itself (an installed application's, or its own autostart
// entry) may be anything in an applications folder: refused with one warning, never read whole.
TEST(DesktopEntries, AHostileEntryIsNoApplicationAndIsWarnedOnce)
{
    for (const HostileFiles::Kind kind : HostileFiles::kAll) {
        SCOPED_TRACE(HostileFiles::name(kind));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("applications/org.example.Hostile.desktop"));
        HostileFiles::place(kind, path, 1 << 20);
        const LogCapture log;
        EXPECT_EQ(LinuxWorkspace().bundleAt(path), std::nullopt);
        EXPECT_EQ(LinuxWorkspace().bundleInFolder(dir.filePath(QStringLiteral("applications")),
                                                  QStringLiteral("org.example.Hostile.desktop")),
                  std::nullopt);
        const QStringList warnings = log.messages();
        EXPECT_EQ(warnings.size(), HostileFiles::refused(kind) ? 2 : 0) << warnings.join(u'\n').toStdString();
        for (const QString &warning : warnings)
            EXPECT_TRUE(warning.contains(path)) << warning.toStdString();
    }
}

/*
 * Tests the switch that starts the program at login through desktop entries in XDG autostart
 * folders. The fixture places the user's and the system-wide folder inside one temporary folder,
 * so tests can put entries in either and ask what the switch shows. Entries the switch writes are
 * read back through GLib, which proves that the quoting survives a real reader. setEnabled returns
 * an error text, and an empty one means success.
 */
#include "platform/linux/GLibPointers.h"
#include "platform/linux/XdgAutostart.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

namespace {

// Makes the parent folders first. A failed assertion in here only leaves this helper; the calling
// test goes on. The permissions are set last, which is how test programs become executable.
void write(const QString &path, const QByteArray &text, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(permissions);
}

class AutostartTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString home() const { return dir.path() + QStringLiteral("/home"); }
    QString system() const { return dir.path() + QStringLiteral("/etc/xdg"); }
    QString systemEntry() const { return system() + QStringLiteral("/autostart/com.zorvet.Pathwick.desktop"); }
    // Gives a new object on each call, with the same folders behind it, so the files are all that
    // two calls share.
    XdgAutostart autostart(const QString &program = QStringLiteral("/usr/bin/pathwick")) const
    {
        return XdgAutostart(home(), {system()}, program);
    }
};

// Ends with a line break, so a test can append a further key to the same group.
const QByteArray kEntry = "[Desktop Entry]\nType=Application\nName=Pathwick\nExec=/usr/bin/pathwick --service\n";

} // namespace

namespace {

// The command an entry starts, read as GLib launches it: the key-file value split as a shell
// would, then field codes expanded (only "%%" is left in an entry without a link).
QStringList launchedCommand(const QString &entry)
{
    KeyFilePtr file;
    // An entry that is missing or cannot be parsed gives an empty list, which matches no expected
    // command.
    if (!g_key_file_load_from_file(file.p, QFile::encodeName(entry).constData(), G_KEY_FILE_NONE, nullptr))
        return {};
    // Three layers are undone in turn: this call resolves the key file's backslash escapes, the
    // shell parser removes the quotes, and the replacement turns "%%" into "%". A program named
    // "50%" therefore has to be written as "50%%".
    char *exec = g_key_file_get_string(file.p, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    char **argv = nullptr;
    QStringList command;
    if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
        for (char **arg = argv; *arg; ++arg)
            command << QString::fromUtf8(*arg).replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    // Both calls accept null, so an entry without a command or with broken quoting needs no branch
    // of its own.
    g_strfreev(argv);
    g_free(exec);
    return command;
}

} // namespace

TEST_F(AutostartTest, SwitchingOnWritesAnEntryThatStartsThisProgramAndOffRemovesIt)
{
    // Paths that need every kind of quoting the format has.
    for (const QString &name : {QStringLiteral("My Apps/path \"wick\" $HOME `x` \\"), QStringLiteral("50%")}) {
        SCOPED_TRACE(name.toStdString());
        const QString program = dir.path() + u'/' + name;
        // The first name contains a slash, so this also creates the folder "My Apps". The blank,
        // quotes, dollar sign, backticks and backslash after it all belong to the file name.
        write(program, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        XdgAutostart login = autostart(program);
        ASSERT_FALSE(login.isEnabled());

        ASSERT_EQ(login.setEnabled(true), QString());
        EXPECT_TRUE(login.isEnabled());
        EXPECT_EQ(launchedCommand(login.userEntry()), (QStringList{program, QStringLiteral("--service")}));

        ASSERT_EQ(login.setEnabled(false), QString());
        EXPECT_FALSE(login.isEnabled());
        EXPECT_FALSE(QFile::exists(login.userEntry()));
        // Switching off when there is no entry counts as success.
        EXPECT_EQ(login.setEnabled(false), QString());
    }
}

TEST_F(AutostartTest, GLibTakesTheEntryForAProgramInAFolderWithSpaces)
{
    const QString program = dir.path() + QStringLiteral("/My Apps/pathwick");
    write(program, "#!/bin/sh\n", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    XdgAutostart login = autostart(program);
    ASSERT_EQ(login.setEnabled(true), QString());
    // GLib gives null for an entry whose program it cannot find or execute, so the program has to
    // exist and be executable.
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(QFile::encodeName(login.userEntry()).constData()));
    EXPECT_TRUE(info);
}

TEST_F(AutostartTest, TheSwitchShowsWhatTheDesktopWillDo)
{
    struct Case {
        const char *name;
        QByteArray system; // empty: none
        QByteArray user;
        bool enabled;
    };
    const Case cases[] = {
        {"no entry", "", "", false},
        {"the user's own", "", kEntry, true},
        {"a system-wide one", kEntry, "", true},
        {"a system-wide one the user hid", kEntry, kEntry + "Hidden=true\n", false},
        {"a system-wide one that is hidden", kEntry + "Hidden=true\n", "", false},
        {"switched off in GNOME's way", "", kEntry + "X-GNOME-Autostart-enabled=false\n", false},
        {"not a desktop entry at all", "", "garbage\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both entries are removed first, or a case with an empty text would still see the file of
        // the case before it.
        QFile::remove(systemEntry());
        QFile::remove(autostart().userEntry());
        if (!c.system.isEmpty())
            write(systemEntry(), c.system);
        if (!c.user.isEmpty())
            write(autostart().userEntry(), c.user);
        EXPECT_EQ(autostart().isEnabled(), c.enabled);
    }
}

TEST_F(AutostartTest, ASystemWideEntryIsSwitchedOffForThisUserOnly)
{
    write(systemEntry(), kEntry);
    XdgAutostart login = autostart();
    // Deleting the user's entry would not be enough here, as the system-wide one would still
    // apply. The check below shows that the shared file keeps its contents.
    ASSERT_EQ(login.setEnabled(false), QString());
    EXPECT_FALSE(login.isEnabled());
    QFile system(systemEntry());
    ASSERT_TRUE(system.open(QIODevice::ReadOnly));
    EXPECT_EQ(system.readAll(), kEntry);

    ASSERT_EQ(login.setEnabled(true), QString());
    EXPECT_TRUE(login.isEnabled());
}

TEST_F(AutostartTest, AFolderThatCannotBeMadeIsReportedAndNothingChanges)
{
    // A plain file in the place of the home folder makes creating anything below it fail, even for
    // root.
    write(home(), "a file where the folder should be");
    XdgAutostart login = autostart();
    const QString error = login.setEnabled(true);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot create the folder "))) << error.toStdString();
    EXPECT_FALSE(login.isEnabled());
}

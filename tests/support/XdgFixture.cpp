/*
 * Builds a temporary XDG tree and reads back what happened in it. The add methods write desktop
 * entries, and the browsers among them have a record directory each, where a run leaves one file
 * that received() turns back into an argument list. setWebDefaults() and webDefaults() write and
 * read the same mimeapps.list. Entries have to be written before updateDesktopDatabase() for their
 * MIME types to reach the cache, and a process sees the tree only through exportEnvironment() or
 * environment().
 */
#include "XdgFixture.h"

#include "platform/BrowserDefaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

#include <stdexcept>

namespace {
// Creates missing parent directories and replaces an existing file; throws when the file cannot be
// opened, so a test does not go on with a broken tree.
void writeFile(const QString &path, const QByteArray &contents, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(contents);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}
} // namespace

XdgFixture::XdgFixture()
{
    QDir().mkpath(dataHome() + QStringLiteral("/applications"));
    QDir().mkpath(dataDir() + QStringLiteral("/applications"));
    QDir().mkpath(configHome());
}

QString XdgFixture::recordPath(const QString &id) const
{
    return m_dir.path() + QStringLiteral("/records/") + id;
}

QString XdgFixture::addBrowser(const QString &id, const QString &name, const QStringList &extraLines,
                               const QString &afterRecording)
{
    // Each run writes its arguments, NUL-separated, to a file of its own, named so that runs sort
    // in the order they started: runs that overlap cannot mix their records.
    const QString script = m_dir.path() + QStringLiteral("/bin/") + id;
    // Made here because the script's redirection creates files but not directories.
    QDir().mkpath(recordPath(id));
    // The record is written as "<name>.part" and renamed when complete, so a reader never takes a
    // half-written one for a run. printf uses its format once even without arguments, so such a
    // run reads back as a single empty argument.
    writeFile(script,
              QStringLiteral("#!/bin/sh\nf='%1'/$(date +%s%N)-$$\nprintf '%s\\0' \"$@\" > \"$f.part\" && mv \"$f.part\" \"$f\"\n%2\n")
                  .arg(recordPath(id), afterRecording)
                  .toUtf8(),
              true);
    // arg() fills only numbered markers, so %u stays in the entry for the launcher to replace with
    // the link.
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\n"
                                   "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                        .arg(name, script);
    for (const QString &line : extraLines)
        entry += line + u'\n';
    return writeEntry(dataHome() + QStringLiteral("/applications"), id + QStringLiteral(".desktop"), entry);
}

// Writes two files that must agree on the id: the service file, by which the bus starts the
// program, and the desktop entry. The program gets the id and the record directory as its first
// two arguments either way.
QString XdgFixture::addBusBrowser(const QString &id, const QString &name, const QString &program,
                                  const QStringList &serviceArguments)
{
    QDir().mkpath(recordPath(id));
    if (!program.isEmpty()) {
        // %1 is used twice, as the bus name and as the program's first argument.
        writeFile(dataHome() + QStringLiteral("/dbus-1/services/") + id + QStringLiteral(".service"),
                  QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 %1 %3 %4\n")
                      .arg(id, program, recordPath(id), serviceArguments.join(u' '))
                      .toUtf8());
    }
    // Without a program the entry still needs a command that exists, or GLib would reject it;
    // /bin/true serves.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %3 %4\nDBusActivatable=true\n"
                                         "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                              .arg(name, program.isEmpty() ? QStringLiteral("/bin/true") : program, id, recordPath(id));
    return writeEntry(dataHome() + QStringLiteral("/applications"), id + QStringLiteral(".desktop"), entry);
}

QString XdgFixture::applicationEntry(const QString &name, const QStringList &extraLines)
{
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nExec=true %u\n");
    // An empty but non-null name still writes a "Name=" line.
    if (!name.isNull())
        entry += QStringLiteral("Name=") + name + u'\n';
    for (const QString &line : extraLines)
        entry += line + u'\n';
    return entry;
}

// A subdirectory in `relativeName` is created by writeFile().
QString XdgFixture::writeEntry(const QString &applicationsDir, const QString &relativeName,
                               const QString &contents)
{
    const QString path = applicationsDir + u'/' + relativeName;
    writeFile(path, contents.toUtf8());
    return path;
}

QString XdgFixture::addWebApplication(const QString &id, const QString &name)
{
    return writeEntry(dataHome() + QStringLiteral("/applications"), id + QStringLiteral(".desktop"),
                      applicationEntry(name, {QStringLiteral(
                          "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;application/xhtml+xml;"
                          "x-scheme-handler/about;x-scheme-handler/unknown;")}));
}

void XdgFixture::setWebDefaults(const QString &desktopID) const
{
    QString text = QStringLiteral("[Default Applications]\n");
    for (const QString &type : BrowserDefaults::webTypes())
        text += type + u'=' + desktopID + u'\n';
    // Replaces the whole file, so earlier defaults and other groups in it are gone.
    writeFile(configHome() + QStringLiteral("/mimeapps.list"), text.toUtf8());
}

QMap<QString, QString> XdgFixture::webDefaults() const
{
    QSettings list(configHome() + QStringLiteral("/mimeapps.list"), QSettings::IniFormat);
    list.beginGroup(QStringLiteral("Default Applications"));
    QMap<QString, QString> found;
    // A type without a default is still in the map, with an empty string. List values may end in a
    // semicolon, which is dropped: "a.desktop;" becomes "a.desktop".
    for (const QString &type : BrowserDefaults::webTypes())
        found.insert(type, list.value(type).toString().remove(u';'));
    return found;
}

QList<QStringList> XdgFixture::received(const QString &id) const
{
    QList<QStringList> runs;
    const QDir records(recordPath(id));
    // Sorting by name gives the order of starting, since the names begin with the time in
    // nanoseconds. A browser without a record directory gives no runs.
    for (const QString &name : records.entryList({QStringLiteral("*")}, QDir::Files, QDir::Name)) {
        // Runs are named <time>-<pid>; whatever has a dot in its name is not a finished run.
        if (name.contains(u'.'))
            continue;
        QFile file(records.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList args;
        const QByteArray bytes = file.readAll();
        // Each argument ends in a NUL, so split() yields one empty piece too many: "a\0b\0" gives
        // "a", "b" and "", and the two NULs counted keep the first two. Empty arguments in between
        // survive.
        for (const QByteArray &arg : bytes.split('\0').mid(0, bytes.count('\0')))
            args.append(QString::fromUtf8(arg));
        runs.append(args);
    }
    return runs;
}

void XdgFixture::updateDesktopDatabase() const
{
    // Covers both the user's and the system's directory, as each has a cache of its own. The exit
    // status is not checked.
    for (const QString &dir : {dataHome(), dataDir()})
        QProcess::execute(QStringLiteral("update-desktop-database"), {dir + QStringLiteral("/applications")});
}

void XdgFixture::exportEnvironment() const
{
    // Changes this process itself, and so also the programs it starts later with an inherited
    // environment.
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_DATA_DIRS", dataDir().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
}

QProcessEnvironment XdgFixture::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed from the copy only; the variables of this process stay as they are.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), root());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
    return env;
}

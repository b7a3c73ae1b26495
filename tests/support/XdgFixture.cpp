#include "XdgFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {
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

QString XdgFixture::addBrowser(const QString &id, const QString &name, const QStringList &extraLines)
{
    // Each run appends its arguments NUL-separated, then a record separator.
    const QString script = m_dir.path() + QStringLiteral("/bin/") + id;
    QDir().mkpath(m_dir.path() + QStringLiteral("/records"));
    writeFile(script,
              QStringLiteral("#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\0' \"$a\"; done; printf '\\036'; } >> '%1'\n")
                  .arg(recordPath(id))
                  .toUtf8(),
              true);
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %u\n"
                                   "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                        .arg(name, script);
    for (const QString &line : extraLines)
        entry += line + u'\n';
    return writeEntry(dataHome() + QStringLiteral("/applications"), id + QStringLiteral(".desktop"), entry);
}

QString XdgFixture::applicationEntry(const QString &name, const QStringList &extraLines)
{
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nExec=true %u\n");
    if (!name.isNull())
        entry += QStringLiteral("Name=") + name + u'\n';
    for (const QString &line : extraLines)
        entry += line + u'\n';
    return entry;
}

QString XdgFixture::writeEntry(const QString &applicationsDir, const QString &relativeName,
                               const QString &contents)
{
    const QString path = applicationsDir + u'/' + relativeName;
    writeFile(path, contents.toUtf8());
    return path;
}

QList<QStringList> XdgFixture::received(const QString &id) const
{
    QFile file(recordPath(id));
    QList<QStringList> runs;
    if (!file.open(QIODevice::ReadOnly))
        return runs;
    for (const QByteArray &run : file.readAll().split('\036')) {
        if (run.isEmpty())
            continue;
        QStringList args;
        for (const QByteArray &arg : run.split('\0')) {
            if (!arg.isEmpty())
                args.append(QString::fromUtf8(arg));
        }
        runs.append(args);
    }
    return runs;
}

void XdgFixture::updateDesktopDatabase() const
{
    for (const QString &dir : {dataHome(), dataDir()})
        QProcess::execute(QStringLiteral("update-desktop-database"), {dir + QStringLiteral("/applications")});
}

void XdgFixture::exportEnvironment() const
{
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("XDG_DATA_DIRS", dataDir().toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome().toUtf8());
}

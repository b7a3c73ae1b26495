#pragma once

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private XDG tree with fake browsers: desktop entries whose command records every argument it
// receives. Export it before the first GIO call of the process, because GIO reads the XDG
// variables once.
class XdgFixture {
public:
    XdgFixture();

    QString root() const { return m_dir.path(); }
    QString dataHome() const { return m_dir.path() + QStringLiteral("/data"); }
    QString dataDir() const { return m_dir.path() + QStringLiteral("/usr/share"); }
    QString configHome() const { return m_dir.path() + QStringLiteral("/config"); }

    // Writes <dataHome>/applications/<id>.desktop for a recording browser and returns its path.
    // `extraLines` are appended to the [Desktop Entry] group; `afterRecording` is a shell command
    // the browser runs once it has recorded its arguments.
    QString addBrowser(const QString &id, const QString &name, const QStringList &extraLines = {},
                       const QString &afterRecording = {});
    // A browser that is started over the bus (DBusActivatable=true) and takes links through
    // org.freedesktop.Application.Open; `program` is pathwick_bus_browser, or empty for an entry
    // whose bus service is missing. `serviceArguments` go to the program after its own two.
    QString addBusBrowser(const QString &id, const QString &name, const QString &program,
                          const QStringList &serviceArguments = {});
    // The text of a desktop entry for an application that GLib accepts (its command exists).
    // `name` null leaves out the Name key; `extraLines` are appended to the group.
    static QString applicationEntry(const QString &name, const QStringList &extraLines = {});
    // Writes any desktop entry under `applicationsDir` (relative name such as "vendor/x.desktop").
    QString writeEntry(const QString &applicationsDir, const QString &relativeName,
                       const QString &contents);
    // An application that takes every web type (also about: and unknown:, which xdg-settings
    // otherwise adds to a copy of the entry it makes, waiting seconds for the desktop to notice).
    QString addWebApplication(const QString &id, const QString &name);
    // Writes the user's mimeapps.list with `desktopID` the default of every web type.
    void setWebDefaults(const QString &desktopID) const;
    // What the user's mimeapps.list names as the default of each web type.
    QMap<QString, QString> webDefaults() const;
    // The arguments each run of the browser's command received, one list per run.
    QList<QStringList> received(const QString &id) const;
    QString recordPath(const QString &id) const;

    // Rebuilds mimeinfo.cache, which is the only place GLib reads MimeType= from.
    void updateDesktopDatabase() const;
    // Points XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME at this tree.
    void exportEnvironment() const;
    // The environment of this process with those three and HOME pointed at this tree, no display
    // and no desktop named (xdg-settings then does what it does on any desktop it does not know).
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
};

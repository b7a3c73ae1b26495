// A fake browser that the bus starts, as desktop entries with DBusActivatable=true are: it owns
// the bus name <id>, takes org.freedesktop.Application calls, and records the links of each Open
// in a file of its own under <record folder>, as XdgFixture's other fake browsers do: the links,
// then "activation-token=…" and "desktop-startup-id=…" when the platform data holds them. With
// --never-answer it records each Open call and leaves the caller waiting for ever.
// Usage: pathwick_bus_browser <id> <record folder> [--never-answer]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QVariantMap>

#include <time.h>
#include <unistd.h>

namespace {

class Application : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    Application(QString records, QTimer &idle, bool answers)
        : m_records(std::move(records)), m_idle(idle), m_answers(answers)
    {
    }

public Q_SLOTS:
    void Activate(const QVariantMap &) { m_idle.start(); }
    void Open(const QStringList &uris, const QVariantMap &platformData)
    {
        m_idle.start();
        if (!m_answers && calledFromDBus())
            setDelayedReply(true);
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const QString name = QStringLiteral("%1%2-%3").arg(now.tv_sec).arg(now.tv_nsec, 9, 10, QChar(u'0')).arg(::getpid());
        QFile file(QDir(m_records).filePath(name + QStringLiteral(".part")));
        if (!file.open(QIODevice::WriteOnly))
            return;
        for (const QString &uri : uris)
            file.write(uri.toUtf8() + '\0');
        for (const char *key : {"activation-token", "desktop-startup-id"}) {
            const QVariant value = platformData.value(QString::fromLatin1(key));
            if (value.isValid())
                file.write(QByteArray(key) + '=' + value.toString().toUtf8() + '\0');
        }
        file.close();
        file.rename(QDir(m_records).filePath(name));
    }
    void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) { m_idle.start(); }

private:
    QString m_records;
    QTimer &m_idle;
    bool m_answers;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const QString id = args[1];
    QTimer idle;
    idle.setInterval(10000);
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &app, &QCoreApplication::quit);
    Application application(args[2], idle, !args.contains(QStringLiteral("--never-answer")));
    QString path = u'/' + id;
    path.replace(u'.', u'/').replace(u'-', u'_');
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(path, &application, QDBusConnection::ExportAllSlots) || !bus.registerService(id))
        return 1;
    idle.start();
    return app.exec();
}

#include "BusBrowser.moc"

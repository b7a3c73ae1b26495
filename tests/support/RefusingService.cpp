// A stand-in for Pathwick that declares its interface on the bus and refuses every link with
// the error org.example.Error.Refused and <message>, for what the command line says then.
// Usage: pathwick_refusing_service <message>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QTimer>
#include <QVariantMap>

namespace {

class Refusing : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zorvet.Pathwick")
public:
    explicit Refusing(QString message) : m_message(std::move(message)) {}

public Q_SLOTS:
    void OpenURLs(const QStringList &) { refuse(); }
    void OpenURLsWithPlatformData(const QStringList &, const QVariantMap &) { refuse(); }
    void OpenFiles(const QStringList &) { refuse(); }

private:
    void refuse() { sendErrorReply(QStringLiteral("org.example.Error.Refused"), m_message); }
    QString m_message;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 2;
    Refusing refusing(args[1]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/com/zorvet/Pathwick"), &refusing, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("com.zorvet.Pathwick")))
        return 1;
    // Ends by itself should the test that started it not.
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}

#include "RefusingService.moc"

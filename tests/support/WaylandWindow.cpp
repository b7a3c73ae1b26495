// A stand-in application for the Wayland tests: one window with the app_id and title it is
// given, which prints "shown" once the compositor has it on screen and stays until its standard
// input closes. With a third argument "token" it then prints "token " and a focus token that the
// compositor made for it, as a launcher passes one to the program it starts. With "serve" it is
// a browser that is running already: it owns the bus name that is its app_id, and for each
// org.freedesktop.Application.Open prints "open <link> <focus token>" and asks the compositor
// to bring its window to the front with that token, as a browser does with the token of a link.
#include "platform/linux/WaylandDisplayServer.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTextStream>
#include <QVariantMap>

#include <unistd.h>

namespace {

class Window : public QRasterWindow {
public:
    bool wantsToken = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x2a, 0x7a, 0xd0));
        if (!m_told) {
            m_told = true;
            QTextStream(stdout) << "shown" << Qt::endl;
            if (wantsToken) {
                QMetaObject::invokeMethod(this, [this] {
                    const std::unique_ptr<WaylandDisplayServer> display = WaylandDisplayServer::forQtConnection();
                    QTextStream(stdout) << "token " << (display ? display->launchToken(*this, 0) : QString()) << Qt::endl;
                }, Qt::QueuedConnection);
            }
        }
    }

private:
    bool m_told = false;
};

class Application : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit Application(Window &window) : m_window(window) {}

public Q_SLOTS:
    void Activate(const QVariantMap &) {}
    void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) {}
    void Open(const QStringList &uris, const QVariantMap &platformData)
    {
        const QString token = platformData.value(QStringLiteral("activation-token")).toString();
        QTextStream(stdout) << "open " << uris.join(u' ') << u' ' << token << Qt::endl;
        if (const std::unique_ptr<WaylandDisplayServer> display = WaylandDisplayServer::forQtConnection())
            display->activate(m_window, token);
    }

private:
    Window &m_window;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const QString appID = arguments.value(1, QStringLiteral("org.example.Window"));
    QGuiApplication::setDesktopFileName(appID);
    Window window;
    window.setTitle(arguments.value(2, QStringLiteral("Window")));
    window.wantsToken = arguments.value(3) == QLatin1String("token");
    Application application(window);
    if (arguments.value(3) == QLatin1String("serve")) {
        QString path = u'/' + appID;
        path.replace(u'.', u'/').replace(u'-', u'_');
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.registerObject(path, &application, QDBusConnection::ExportAllSlots) || !bus.registerService(appID)) {
            QTextStream(stderr) << "cannot serve " << appID << " on the session bus" << Qt::endl;
            return 1;
        }
    }
    window.resize(320, 200);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

#include "WaylandWindow.moc"

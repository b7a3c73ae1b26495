// A stand-in application for the Wayland tests: one window with the app_id and title it is
// given, which prints "shown" once the compositor has it on screen and stays until its standard
// input closes. With a third argument "token" it then prints "token " and a focus token that the
// compositor made for it, as a launcher passes one to the program it starts.
#include "platform/linux/WaylandDisplayServer.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QSocketNotifier>
#include <QTextStream>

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QGuiApplication::setDesktopFileName(arguments.value(1, QStringLiteral("org.example.Window")));
    Window window;
    window.setTitle(arguments.value(2, QStringLiteral("Window")));
    window.wantsToken = arguments.value(3) == QLatin1String("token");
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

// Photographs the settings window as the program itself draws it on Wayland: the installed
// program in a session of its own (private bus, XDG folders, fake browsers and fixture rules)
// under a headless sway, taken with grim.
//   pathwick-wayland-shots OUTPUT-FOLDER
#include "support/DesktopSession.h"
#include "support/HeadlessSway.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pathwick-wayland-shots: " << message << '\n';
    return 1;
}

QList<Rule> fixtureRules()
{
    using T = Rule::MatchType;
    QList<Rule> rules{
        makeRule(T::contains, QStringLiteral("wiki.example.com, issues.example.com"), QStringLiteral("chromium")),
        makeRule(T::contains, QString(), QStringLiteral("firefox-esr"), QStringLiteral("org.example.Chat")),
        makeRule(T::domain, QStringLiteral("github.com"), QStringLiteral("chromium"), QStringLiteral("org.example.Mail")),
    };
    rules[0].name = QStringLiteral("Work sites");
    rules[1].name = QStringLiteral("Links from chat");
    rules[2].name = QStringLiteral("Code review from mail");
    return rules;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: pathwick-wayland-shots OUTPUT-FOLDER"));
    HeadlessSway sway;
    QString error;
    // Floating, the window keeps the size it opens with instead of filling the output.
    if (!sway.start(&error, nullptr, "for_window [app_id=\"com.zorvet.Pathwick\"] floating enable\n"))
        return fail(error);
    DesktopSession session;
    session.xdg().addBrowser(QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR"));
    session.xdg().addBrowser(QStringLiteral("chromium"), QStringLiteral("Chromium"));
    session.xdg().addBrowser(QStringLiteral("org.example.Chat"), QStringLiteral("Chat"));
    session.xdg().addBrowser(QStringLiteral("org.example.Mail"), QStringLiteral("Mail"));
    session.writeSettings(fixtureRules(), QStringLiteral("firefox-esr"));
    session.setActivationEnvironment(QStringLiteral("WAYLAND_DISPLAY"), sway.waylandDisplay());
    session.setActivationEnvironment(QStringLiteral("SWAYSOCK"), sway.ipcSocket());
    const std::unique_ptr<QProcess> service = session.start(session.pathwick(), {QStringLiteral("--service")});
    if (!waitUntil([&] { return session.servicePid() != 0; }, 10000))
        return fail(QStringLiteral("Pathwick did not start: ") + session.busLog());
    if (session.run(session.pathwick(), {}).exitCode != 0)
        return fail(QStringLiteral("pathwick did not show the settings: ") + session.busLog());
    std::optional<QJsonObject> window;
    if (!waitUntil([&] { return bool(window = sway.window(QStringLiteral("com.zorvet.Pathwick"))); }, 10000))
        return fail(QStringLiteral("no settings window: ") + session.busLog());
    // The window draws once the browsers and applications are found.
    QThread::msleep(1500);
    window = sway.window(QStringLiteral("com.zorvet.Pathwick"));
    // The window with the title bar sway draws above it.
    const QJsonObject r = window.value_or(QJsonObject()).value(QLatin1String("rect")).toObject();
    const int title = window.value_or(QJsonObject()).value(QLatin1String("deco_rect")).toObject().value(QLatin1String("height")).toInt();
    const QRect rect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt() - title,
                     r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt() + title);
    const QString out = arguments.at(1) + QStringLiteral("/settings-wayland-light.png");
    const bool taken = sway.screenshot(out, &error, rect);
    service->terminate();
    service->waitForFinished(10000);
    if (!taken)
        return fail(error);
    QTextStream(stdout) << out << '\n';
    return 0;
}

// The chooser in the running program on an X server: a link no rule catches brings it to the
// front with the click's startup id, and the browser picked with a key starts with a startup id
// of Pathwick's own.
#include "support/DesktopSession.h"
#include "support/QtPrinters.h"
#include "support/StandInWindowManager.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kBrowser = QStringLiteral("org.example.Picked");

} // namespace

TEST(ChooserFlow, ALinkNoRuleCatchesIsChosenWithAKeyAndTheBrowserGetsAStartupIdOfItsOwn)
{
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
    x11.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    StandInWindowManagerProcess manager(QStringLiteral(PATHWICK_STANDIN_WM), x11);
    ASSERT_TRUE(manager.ready());
    const QString clickTime = QString::number(manager.startTime());

    DesktopSession session;
    session.xdg().addBrowser(kBrowser, QStringLiteral("Picked"), {},
                             QStringLiteral("printf '%s\\n%s\\n' \"$1\" \"${DESKTOP_STARTUP_ID-<unset>}\" > \"$f.tokens\""));
    session.xdg().updateDesktopDatabase(); // so that GLib lists it as a browser
    session.writeSettings({}, kBrowser);
    {
        QSettings settings(session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("com.zorvet.Pathwick.fallbackAsk"), true);
    }
    session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    session.setEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));

    const QString token = QStringLiteral("gio-open-1_TIME") + clickTime;
    const DesktopSession::Result open = session.run(
        QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                  QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.Application.Open"),
                                  QStringLiteral("['https://example.com/asked']"),
                                  QStringLiteral("{'desktop-startup-id': <'%1'>}").arg(token)});
    ASSERT_EQ(open.exitCode, 0) << open.err.toStdString();
    // Granted by the window manager on the click's time: the chooser is the active window.
    const QRegularExpression grant(QStringLiteral("^granted \\d+ 1 %1 %2$").arg(clickTime, QRegularExpression::escape(token)));
    ASSERT_TRUE(manager.waitForRequest([&](const QString &line) { return grant.match(line).hasMatch(); }, 10000))
        << manager.requests().join('\n').toStdString() << session.busLog().toStdString();
    const DesktopSession::Result active = session.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"),
                                                                                  QStringLiteral("getwindowpid")});
    EXPECT_EQ(active.out.trimmed().toLongLong(), session.servicePid());
    // Its window class names the desktop entry, as the entry's StartupWMClass says, so that a
    // dock finds the entry for the window.
    const DesktopSession::Result windowID = session.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    const DesktopSession::Result windowClass = session.run(
        QStringLiteral("xprop"), {QStringLiteral("-id"), windowID.out.trimmed(), QStringLiteral("WM_CLASS")});
    EXPECT_EQ(windowClass.out.trimmed(), "WM_CLASS(STRING) = \"com.zorvet.Pathwick\", \"Pathwick\"");
    QFile entry(QStringLiteral(PATHWICK_SOURCE_DIR "/data/com.zorvet.Pathwick.desktop.in"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(entry.readAll().contains("\nStartupWMClass=com.zorvet.Pathwick\n"));

    // The chooser has a button per line of --list-browsers (browsers, and profiles indented
    // under theirs), keyed in that order.
    const QStringList listed = session.run(session.pathwick(), {QStringLiteral("--list-browsers")})
                                   .out.split(u'\n', Qt::SkipEmptyParts);
    const auto at = std::find_if(listed.begin(), listed.end(), [](const QString &line) { return line.startsWith(kBrowser + u'\t'); });
    ASSERT_NE(at, listed.end()) << listed.join('\n').toStdString();
    const qsizetype key = at - listed.begin() + 1;
    ASSERT_LE(key, 9);
    ASSERT_EQ(session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::number(key)}).exitCode, 0);
    QStringList seen;
    ASSERT_TRUE(waitUntil([&] {
        const QDir records(session.xdg().recordPath(kBrowser));
        for (const QString &name : records.entryList({QStringLiteral("*.tokens")}, QDir::Files)) {
            QFile file(records.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                seen = QString::fromUtf8(file.readAll()).split(u'\n');
        }
        return seen.size() >= 2;
    }, 10000)) << session.busLog().toStdString();
    EXPECT_EQ(seen.at(0), "https://example.com/asked");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pathwick-%1-chooser-1_TIME\\d+$").arg(session.servicePid()))
                    .match(seen.at(1)).hasMatch())
        << seen.at(1).toStdString();
}

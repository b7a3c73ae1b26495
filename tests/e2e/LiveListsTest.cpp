// Browsers installed and removed while the service runs: its rules, chooser and lists follow at
// once, without a restart.
#include "support/DesktopSession.h"
#include "support/StandInWindowManager.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const QString kBeta = QStringLiteral("org.example.Beta");
const QString kLate = QStringLiteral("org.example.Late");

class LiveLists : public ::testing::Test {
protected:
    XvfbServer xvfb;
    std::unique_ptr<StandInWindowManagerProcess> manager;
    DesktopSession session;
    int asked = 0;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
        x11.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        manager = std::make_unique<StandInWindowManagerProcess>(QStringLiteral(PATHWICK_STANDIN_WM), x11);
        ASSERT_TRUE(manager->ready());
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
        session.xdg().updateDesktopDatabase();
        session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("late.example"), kLate)}, kBeta);
        {
            QSettings settings(session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("com.zorvet.Pathwick.fallbackAsk"), true);
        }
        // Only this session's browsers: a key in the chooser never starts one of the machine's own.
        const QString dataDirs = session.prefix() + QStringLiteral("/share");
        session.setActivationEnvironment(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        session.setEnvironment(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
        session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        session.setEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    }

    // Hands a link over as gio does, with a startup id on the window manager's clock.
    void open(const QString &url)
    {
        const QString token = QStringLiteral("live-%1_TIME%2").arg(++asked).arg(manager->startTime());
        const DesktopSession::Result result = session.run(
            QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                      QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                      QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
                                      QStringLiteral("org.freedesktop.Application.Open"),
                                      QStringLiteral("['%1']").arg(url),
                                      QStringLiteral("{'desktop-startup-id': <'%1'>}").arg(token)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
    // The browsers as a fresh scan of the disk lists them, in the chooser's order.
    QStringList listed()
    {
        QStringList ids;
        for (const QString &line : session.run(session.pathwick(), {QStringLiteral("--list-browsers")})
                                       .out.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(u'\t'))
                ids << line.section(u'\t', 0, 0);
        }
        return ids;
    }
    int runs(const QString &id) { return int(session.xdg().received(id).size()); }
    // Opens a link no rule catches and picks the chooser's `key`-th browser; returns which of
    // `candidates` got the link, or nothing when none did in a second.
    QString pickInChooser(int key, const QStringList &candidates)
    {
        QHash<QString, int> before;
        for (const QString &id : candidates)
            before.insert(id, runs(id));
        const QRegularExpression grant(QStringLiteral("^granted \\d+ 1 .*live-%1_TIME").arg(asked + 1));
        open(QStringLiteral("https://asked.example/%1").arg(asked + 1));
        if (!manager->waitForRequest([&](const QString &line) { return grant.match(line).hasMatch(); }, 10000)) {
            ADD_FAILURE() << "the chooser did not come to the front: " << manager->requests().join(u'\n').toStdString();
            return {};
        }
        session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::number(key)});
        QString got;
        const bool opened = waitUntil([&] {
            for (const QString &id : candidates) {
                if (runs(id) > before.value(id))
                    got = id;
            }
            return !got.isEmpty();
        }, 1000);
        // A key with no browser behind it leaves the chooser open: closed, the next try starts afresh.
        if (!opened)
            session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        return got;
    }
};

} // namespace

TEST_F(LiveLists, ABrowserInstalledWhileTheServiceRunsIsOfferedAndUsedAndOneRemovedIsNot)
{
    // Started by the first link; the rule's browser is not there yet, so the fallback opens its link.
    open(QStringLiteral("https://late.example/0"));
    session.waitForBrowser(kBeta, 1);
    ASSERT_EQ(listed(), QStringList{kBeta});

    const QString entry = session.xdg().addBrowser(kLate, QStringLiteral("Late"));
    session.xdg().updateDesktopDatabase();
    const QStringList withLate = listed();
    const int lateKey = int(withLate.indexOf(kLate)) + 1;
    ASSERT_GT(lateKey, 0) << withLate.join(u' ').toStdString();
    // Polled: each try opens a link and looks where it went, until the running service offers
    // the new browser in its chooser and its rule uses it.
    QElapsedTimer clock;
    clock.start();
    bool offered = false;
    for (int attempt = 0; attempt < 15 && !offered; ++attempt)
        offered = pickInChooser(lateKey, {kBeta, kLate}) == kLate;
    ASSERT_TRUE(offered) << session.busLog().toStdString();
    const qint64 appeared = clock.elapsed();
    open(QStringLiteral("https://late.example/1"));
    EXPECT_TRUE(waitUntil([&] { return runs(kLate) >= 2; }, 10000)) << "the rule's browser is used";

    ASSERT_TRUE(QFile::remove(entry));
    session.xdg().updateDesktopDatabase();
    ASSERT_EQ(listed(), QStringList{kBeta});
    clock.restart();
    bool gone = false;
    for (int attempt = 0; attempt < 10 && !gone; ++attempt) {
        const int before = runs(kBeta);
        open(QStringLiteral("https://late.example/%1").arg(attempt + 2));
        gone = waitUntil([&] { return runs(kBeta) > before; }, 1000);
    }
    ASSERT_TRUE(gone) << "the rule's links go to the fallback once its browser has gone";
    const qint64 left = clock.elapsed();
    // Only Beta is left in the chooser: its first key opens Beta.
    EXPECT_EQ(pickInChooser(1, {kBeta, kLate}), kBeta);
    std::printf("new browser offered after %lld ms, removed one left after %lld ms\n", appeared, left);
}

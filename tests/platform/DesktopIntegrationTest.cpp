#include "platform/linux/LinuxDesktopIntegration.h"

#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A folder of fake desktop commands that record their arguments, and the whole PATH, so that
// no real settings window opens whatever the machine has installed.
class FakeDesktop {
public:
    FakeDesktop() : m_path(qgetenv("PATH")) { qputenv("PATH", m_dir.path().toLocal8Bit()); }
    ~FakeDesktop() { qputenv("PATH", m_path); }

    // `body` runs after the arguments are recorded.
    void add(const QString &program, const QString &body)
    {
        QFile file(QDir(m_dir.path()).filePath(program));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n%3\n")
                       .arg(program, log(), body)
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    QString log() const { return QDir(m_dir.path()).filePath(QStringLiteral("log")); }
    QString flag() const { return QDir(m_dir.path()).filePath(QStringLiteral("flag")); }

    QStringList ran() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits for the lines the detached commands write as they start.
    bool waitForLines(qsizetype count) const
    {
        return waitUntil([&] { return ran().size() >= count; });
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_path;
};

int offer(LinuxDesktopIntegration &desktop)
{
    QSignalSpy finished(&desktop, &LinuxDesktopIntegration::offerFinished);
    desktop.offerAsDefaultBrowser();
    if (!finished.wait(10000))
        return -2;
    return finished.first().first().toInt();
}

} // namespace

TEST(DefaultBrowserOffer, TriesTheCommandsInOrderAndStopsAtTheFirstSuccess)
{
    const QString xdg = QStringLiteral("xdg-settings set default-web-browser com.zorvet.Pathwick.desktop");
    const QString gnome = QStringLiteral("gnome-control-center default-apps");
    const QString kde = QStringLiteral("systemsettings kcm_componentchooser");
    struct Case {
        const char *what;
        int xdgExit; // -1: not installed
        bool gnomeInstalled;
        bool kdeInstalled;
        int succeeded;
        QStringList ran;
    };
    const Case cases[] = {
        {"xdg-settings sets it", 0, true, true, 0, {xdg}},
        {"xdg-settings refuses: GNOME's page", 1, true, true, 1, {xdg, gnome}},
        {"no GNOME: KDE's page", 2, false, true, 2, {xdg, kde}},
        {"nothing works: nothing else happens", 1, false, false, -1, {xdg}},
        {"nothing installed at all", -1, false, false, -1, {}},
    };
    for (const Case &c : cases) {
        FakeDesktop fakes;
        if (c.xdgExit >= 0)
            fakes.add(QStringLiteral("xdg-settings"), QStringLiteral("exit %1").arg(c.xdgExit));
        if (c.gnomeInstalled)
            fakes.add(QStringLiteral("gnome-control-center"), {});
        if (c.kdeInstalled)
            fakes.add(QStringLiteral("systemsettings"), {});
        LinuxDesktopIntegration desktop;
        EXPECT_EQ(offer(desktop), c.succeeded) << c.what;
        EXPECT_TRUE(fakes.waitForLines(c.ran.size())) << c.what;
        EXPECT_EQ(fakes.ran(), c.ran) << c.what;
    }
}

TEST(DefaultBrowserOffer, ReturnsBeforeTheCommandHasFinished)
{
    FakeDesktop fakes;
    // Reports whether the flag appeared while it was running, which can only happen when the
    // offer handed control back to the caller at once.
    fakes.add(QStringLiteral("xdg-settings"),
              QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 100 ]; do /bin/sleep 0.05; "
                             "i=$((i+1)); done; [ -e '%1' ] && echo saw-flag >> '%2'; exit 1")
                  .arg(fakes.flag(), fakes.log()));
    LinuxDesktopIntegration desktop;
    QSignalSpy finished(&desktop, &LinuxDesktopIntegration::offerFinished);
    desktop.offerAsDefaultBrowser();
    QFile flag(fakes.flag());
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.first().first().toInt(), -1);
    EXPECT_TRUE(fakes.ran().contains(QStringLiteral("saw-flag")));
}

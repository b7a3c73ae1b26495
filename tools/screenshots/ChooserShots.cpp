#include "Fixture.h"
#include "Shots.h"

#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "platform/DisplayServer.h"
#include "platform/linux/X11DisplayServer.h"

#include <QCheckBox>
#include <QCursor>
#include <QList>

namespace {
// The icons of the browsers Debian installs for the tests, where the fixture's browsers have them.
struct IconWorkspace : NoWorkspace {
    QString iconName(const QString &bundleID) const override
    {
        if (bundleID == QLatin1String("org.mozilla.firefox"))
            return QStringLiteral("firefox-esr");
        return bundleID;
    }
};
} // namespace

bool chooserShots(const ShotContext &context)
{
    Fixture &f = context.fixture;
    // At the pointer, as on X11, where the pictures are taken.
    const std::unique_ptr<DisplayServer> x11 = X11DisplayServer::forQtConnection();
    NullDisplayServer unknown;
    DisplayServer &display = x11 ? *x11 : unknown;
    IconWorkspace workspace;
    ChooserQueue queue(f.store, f.engine, f.debugStore, display);
    ChooserWindow window(queue, f.detector, f.appDetector, workspace, display);
    // Firefox with the two profiles people keep most often.
    QList<BrowserInfo> browsers = f.detector.browsers();
    const QList<BrowserInfo> listed = browsers;
    browsers.first().profiles = {{QStringLiteral("k2v9.default-release"), QStringLiteral("Personal")},
                                 {QStringLiteral("p81q.work"), QStringLiteral("Work")}};
    f.detector.setBrowsers(browsers);
    const QPoint pointer = QCursor::pos();
    QCursor::setPos(420, 180);
    // Three links from the mail program, the chooser on the first of them.
    for (const char *text : {"https://docs.example.org/handbook/chapter-4/installing-on-a-new-machine?ref=mail#step-2",
                             "https://news.example.com/", "https://shop.example.net/"})
        queue.choose({QString::fromUtf8(text), {QStringLiteral("org.mozilla.Thunderbird")}, {}});
    window.rememberBox()->setChecked(true);
    bool ok = context.save(window, QStringLiteral("chooser"));
    // A host wider than most of the screen, as phishing links make them: its start gives way.
    for (int i = 0; i < 3; ++i)
        queue.dismiss();
    queue.choose({QStringLiteral("https://secure-login.accounts.paypal.com.verify-your-identity.session-renewal"
                                 ".customer-support.notifications.security-team.account-review.evil-phisher.co.uk"
                                 "/signin?next=%2Faccount"),
                  {QStringLiteral("org.mozilla.Thunderbird")}, {}});
    ok = context.save(window, QStringLiteral("chooser-long-host")) && ok;
    queue.dismiss();
    window.hide();
    QCursor::setPos(pointer);
    f.detector.setBrowsers(listed);
    return ok;
}

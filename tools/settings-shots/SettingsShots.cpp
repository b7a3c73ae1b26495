// Saves pictures of the settings window: empty, with rules, and the rule editor adding a rule
// and showing a regular-expression error, each in a light and a dark palette.
#include "../common/DarkPalette.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "platform/Autostart.h"
#include "platform/DesktopIntegration.h"
#include "settings/RuleEditorView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewState.h"
#include "storage/PreviousDefault.h"
#include "storage/RulesStore.h"
#include "support/NoWorkspace.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QThread>
#include <QVBoxLayout>

namespace {

void settle(int ms = 300)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}


QPalette lightPalette()
{
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xF3, 0xF3, 0xF4));
    p.setColor(QPalette::Highlight, QColor(0x1A, 0x73, 0xE8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

Rule rule(const char *name, const char *pattern, Rule::MatchType type, const char *browser,
          bool enabled = true, const char *source = nullptr)
{
    std::optional<QString> app;
    if (source)
        app = QString::fromUtf8(source);
    return Rule{QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(pattern), type,
                QString::fromUtf8(browser), enabled, app};
}

QList<Rule> fixtureRules()
{
    using T = Rule::MatchType;
    Rule work = rule("Work sites", "wiki.example.com, issues.example.com", T::contains, "org.mozilla.firefox");
    work.browserProfile = QStringLiteral("x7k2.Work");
    Rule review = rule("Code review from mail", "github.com", T::domain, "org.chromium.Chromium", true,
                       "org.mozilla.Thunderbird");
    review.privateWindow = true;
    return {
        work,
        rule("Links from chat", "", T::contains, "org.mozilla.firefox", true, "im.riot.Riot"),
        rule("", "^https://([a-z]+\\.)?corp\\.example\\.com/.*", T::regex, "org.mozilla.firefox"),
        review,
        rule("Sign-in pages", "https://accounts.google.com, https://login.microsoftonline.com",
             T::prefix, "com.google.Chrome", false),
    };
}

class Shooter {
public:
    explicit Shooter(QString dir) : m_dir(std::move(dir)) {}

    void shoot(const QString &theme)
    {
        NoWorkspace workspace;
        RulesStore store;
        BrowserDetector browsers(workspace);
        InstalledAppDetector apps(workspace);
        NullDesktopIntegration desktop;
        PreviousDefault previousDefault(desktop);
        NullAutostart autostart;
        BrowserInfo chromium{"org.chromium.Chromium", "Chromium", {}};
        chromium.hasPrivateWindow = true;
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.hasPrivateWindow = true;
        firefox.profiles = {{"x7k2.Work", "Work"}, {"ab12.default-release", "Personal"}};
        BrowserInfo chrome{"com.google.Chrome", "Google Chrome", {}};
        chrome.hasPrivateWindow = true;
        browsers.setBrowsers({chrome, chromium, firefox});
        apps.setApps({{"im.riot.Riot", "Element", {}},
                      {"org.gnome.Terminal", "Terminal", {}},
                      {"org.mozilla.Thunderbird", "Thunderbird", {}}});

        QWidget window;
        window.setWindowTitle(QStringLiteral("Pathwick — Settings"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new SettingsView(store, browsers, apps, previousDefault, autostart, &window);
        layout->addWidget(view);
        window.resize(620, 540); // the window's size when it first opens
        window.move(40, 40);
        window.show();
        settle();
        save(window, nullptr, QStringLiteral("empty"), theme);

        store.setRules(fixtureRules());
        store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
        store.setShowTipsEnabled(false);
        view->viewState().setSelectedRuleID(store.rules().at(1).id);
        settle();
        save(window, nullptr, QStringLiteral("rules"), theme);

        view->viewState().setSelectedRuleID(std::nullopt);
        view->viewState().setShowingAddRule(true);
        settle();
        save(window, view->sheet(), QStringLiteral("editor-new"), theme);
        view->sheetEditor()->cancel();
        settle();

        view->viewState().setEditingRule(store.rules().at(0));
        settle();
        save(window, view->sheet(), QStringLiteral("editor-profile"), theme);
        view->sheetEditor()->cancel();
        settle();

        view->viewState().setEditingRule(store.rules().at(2));
        settle();
        QPlainTextEdit *pattern = view->sheetEditor()->patternEditor();
        pattern->setPlainText(pattern->toPlainText() + QStringLiteral("\n(login|signin\\.example"));
        settle();
        save(window, view->sheet(), QStringLiteral("editor-regex-error"), theme);
        view->sheetEditor()->cancel();
        settle();
    }

    int failures() const { return m_failures; }

private:
    // The window as it draws itself; a sheet is laid over it as the desktop shows an attached
    // modal dialog: centred under the window's top edge, the window dimmed, a soft shadow.
    void save(QWidget &window, QWidget *sheet, const QString &what, const QString &theme)
    {
        const qreal ratio = window.devicePixelRatioF();
        const QPixmap base = window.grab();
        QPixmap shot = base;
        if (sheet) {
            const QPixmap front = sheet->grab();
            const QSize sheetSize = front.deviceIndependentSize().toSize();
            const QPoint at((window.width() - sheetSize.width()) / 2, 0);
            const QSize size(window.width(),
                             std::max(window.height(), sheetSize.height() + 16));
            shot = QPixmap(size * ratio);
            shot.setDevicePixelRatio(ratio);
            shot.fill(window.palette().color(QPalette::Window));
            QPainter painter(&shot);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.drawPixmap(0, 0, base);
            painter.fillRect(QRect(QPoint(0, 0), size), QColor(0, 0, 0, 40));
            for (int i = 1; i <= 10; ++i) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, 10));
                painter.drawRoundedRect(QRectF(QRect(at, sheetSize)).adjusted(-i, -i + 4, i, i + 4),
                                        6 + i, 6 + i);
            }
            painter.drawPixmap(at, front);
            painter.setPen(QColor(0, 0, 0, 60));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(QRect(at, sheetSize)).adjusted(-0.5, -0.5, 0.5, 0.5));
        }
        const QString path =
            QDir(m_dir).filePath(QStringLiteral("settings-%1-%2.png").arg(what, theme));
        if (!shot.save(path)) {
            QTextStream(stderr) << "could not save " << path << '\n';
            ++m_failures;
            return;
        }
        QTextStream(stdout) << path << '\n';
    }

    QString m_dir;
    int m_failures = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QTextStream(stderr) << "needs an X server (run it under xvfb-run)\n";
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    Shooter shooter(dir);
    QApplication::setPalette(lightPalette());
    shooter.shoot(QStringLiteral("light"));
    QApplication::setPalette(darkPalette());
    shooter.shoot(QStringLiteral("dark"));
    return shooter.failures() == 0 ? 0 : 1;
}

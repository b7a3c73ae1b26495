// Saves pictures of the settings window: empty, with rules, and the rule editor adding a rule,
// choosing a profile and showing a regular-expression error, its "Open in" list with the
// applications under their heading and its "From app" list searched, and the preferences, each in a light
// and a dark palette, at the default font, at 13 and at 20 points, with sixty rules in the list. Each is what the X server shows: the window at the size
// and minimum the program gives it, and the editor as the separate dialog the program opens.
#include "../common/DarkPalette.h"
#include "app/Translations.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "platform/Autostart.h"
#include "menubar/MenuBarManager.h"
#include "platform/DesktopIntegration.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "settings/RecentLinksPage.h"
#include "settings/BundlePicker.h"
#include "settings/PickerPopup.h"
#include "settings/RuleEditorView.h"
#include "settings/SettingsView.h"
#include "settings/SettingsViewState.h"
#include "storage/PreviousDefault.h"
#include "storage/RecentLinks.h"
#include "storage/RulesStore.h"
#include "support/NoWorkspace.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QThread>
#include <QTreeWidget>
#include <QTranslator>
#include <QVBoxLayout>

namespace {

// Runs the event loop for the full time, with no early return, because layout, painting and the X
// server's answers arrive as events. The short sleep keeps the loop from using a whole processor.
void settle(int ms = 300)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}


// Starts from the current style's palette, so main() has to set the style first.
QPalette lightPalette()
{
    QPalette p = QApplication::style()->standardPalette();
    p.setColor(QPalette::Window, QColor(0xF3, 0xF3, 0xF4));
    p.setColor(QPalette::Highlight, QColor(0x1A, 0x73, 0xE8));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// A null source leaves the rule without an application condition; an empty string would set one
// with an empty value. The ID is new at every call, so shoot() finds its rules by position and not
// by ID.
Rule rule(const char *name, const char *pattern, Rule::MatchType type, const char *browser,
          bool enabled = true, const char *source = nullptr)
{
    std::optional<QString> app;
    if (source)
        app = QString::fromUtf8(source);
    return Rule{QUuid::createUuid(), QString::fromUtf8(name), QString::fromUtf8(pattern), type,
                QString::fromUtf8(browser), enabled, app};
}

// The order matters: shoot() selects the rule at index 1, opens the one at 0 for the profile
// picture and the one at 2 for the regular-expression error. The last rule names Vivaldi, which is
// not among the browsers shoot() provides.
QList<Rule> fixtureRules()
{
    using T = Rule::MatchType;
    Rule work = rule("Work sites", "wiki.example.com, issues.example.com", T::contains, "org.mozilla.firefox");
    // Has to be the key of one of the Firefox profiles set in shoot(), which gives it the label
    // "Work".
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
        rule("Old intranet", "intranet.example.com", T::domain, "com.vivaldi.Vivaldi"),
    };
}

// The six rules above and enough more for a long list, sixty in all.
QList<Rule> sixtyRules()
{
    using T = Rule::MatchType;
    QList<Rule> rules = fixtureRules();
    const char *browsers[] = {"org.mozilla.firefox", "org.chromium.Chromium", "com.google.Chrome"};
    // Starts at 6, after the fixture rules, and adds 54. Every fourth index gets no name and every
    // ninth is disabled. Index 8 is a nameless, enabled Chrome rule for team8.example.com; index 9
    // is "Team site 9" for Firefox, disabled.
    for (int i = int(rules.size()); i < 60; ++i) {
        const QByteArray name = "Team site " + QByteArray::number(i);
        const QByteArray pattern = "team" + QByteArray::number(i) + ".example.com";
        rules.append(rule(i % 4 ? name.constData() : "", pattern.constData(), T::domain, browsers[i % 3], i % 9 != 0));
    }
    return rules;
}

// Takes the whole series of pictures for one font and palette per call of shoot(), and counts the
// pictures that could not be saved, over all calls, for the exit status.
class Shooter {
public:
    explicit Shooter(QString dir) : m_dir(std::move(dir)) {}

    // `suffix` ends every file name: "" at the default font, "-13pt" at 13 points and so on.
    void shoot(const QString &theme, const QString &suffix)
    {
        // Everything is built anew in each call, so the first picture starts with an empty store
        // and the widgets are created under the font, palette, language and layout direction that
        // main() has just set.
        NoWorkspace workspace;
        RulesStore store;
        BrowserDetector browsers(workspace);
        InstalledAppDetector apps(workspace);
        NullDesktopIntegration desktop;
        PreviousDefault previousDefault(desktop);
        NullAutostart autostart;
        BrowserInfo chromium{"org.chromium.Chromium", "Chromium", {}};
        chromium.icon = QStringLiteral("chromium");
        chromium.hasPrivateWindow = true;
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.icon = QStringLiteral("firefox-esr");
        firefox.hasPrivateWindow = true;
        // The key comes first, then the label shown to the user.
        firefox.profiles = {{"x7k2.Work", "Work"}, {"ab12.default-release", "Personal"}};
        BrowserInfo chrome{"com.google.Chrome", "Google Chrome", {}};
        chrome.hasPrivateWindow = true;
        browsers.setBrowsers({chrome, chromium, firefox});
        AppInfo zoom{"Zoom", "Zoom Workplace", {}};
        zoom.urlSchemes = {QStringLiteral("zoommtg")};
        AppInfo vlc{"vlc", "VLC media player", {}};
        vlc.icon = QStringLiteral("vlc");
        vlc.urlSchemes = {QStringLiteral("https")};
        apps.setApps({{"im.riot.Riot", "Element", {}},
                      {"org.gnome.Nautilus", "Files", {}},
                      {"org.gnome.Terminal", "Terminal", {}},
                      {"org.mozilla.Thunderbird", "Thunderbird Mail", {}},
                      {"thunar", "Thunar File Manager", {}},
                      vlc, zoom});
        // Of the schemes set above, Zoom's zoommtg is in this list and VLC's https is not, so the
        // data holds an application of either kind. No application here declares spotify.
        apps.setTargetSchemes({QStringLiteral("zoommtg"), QStringLiteral("spotify")});

        QWidget window;
        window.setWindowTitle(QStringLiteral("Pathwick — Settings"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The links of a morning, routed by the program's engine, which opens nothing here.
        InterceptDebugStore debug;
        NullLauncher launcher;
        RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
        RecentLinks recent(debug, store);
        // The callback given with the recent links does nothing, so opening one again from the
        // page starts no browser.
        auto *view = new SettingsView(store, browsers, apps, previousDefault, autostart,
                                      SettingsView::RecentLinksAccess{recent, [](const LaunchRequest &) {}}, &window);
        layout->addWidget(view);
        MenuBarManager::sizeSettingsWindow(window, *view);
        window.move(40, 40);
        window.show();
        settle();
        // Has to come before the rules are set, as the store is still empty here.
        save(window, nullptr, QStringLiteral("empty"), theme, suffix);

        // The selection below follows this call because the IDs are created together with the
        // rules.
        store.setRules(sixtyRules());
        store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
        store.setShowTipsEnabled(false);
        view->viewState().setSelectedRuleID(store.rules().at(1).id);
        settle();
        save(window, nullptr, QStringLiteral("rules"), theme, suffix);
        view->showPage(SettingsView::Page::preferences);
        settle();
        save(window, nullptr, QStringLiteral("preferences"), theme, suffix);
        const std::pair<const char *, const char *> links[] = {
            {"https://wiki.example.com/Onboarding", "org.mozilla.Thunderbird"},
            {"https://github.com/zorvet/pathwick/pull/29", "org.mozilla.Thunderbird"},
            {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "im.riot.Riot"},
            {"https://accounts.google.com/signin", ""},
            {"https://intranet.example.com/lunch", "org.gnome.Terminal"},
            {"https://news.example.org/2027/01/02/a-very-long-headline-that-goes-on-and-on", ""},
        };
        // The links are routed only now, so that the rules and the fallback above decide them. An
        // empty source becomes an empty list, meaning no known application. The result of parse()
        // is dereferenced unchecked, so a text added to the table has to be a link it accepts.
        for (const auto &[text, source] : links)
            engine.route(*Link::parse(QString::fromUtf8(text)), *source ? QStringList{QString::fromUtf8(source)} : QStringList());
        view->showPage(SettingsView::Page::recentLinks);
        // Index 1 is the second row of the list.
        view->recentLinks()->list()->setCurrentItem(view->recentLinks()->list()->topLevelItem(1));
        settle();
        save(window, nullptr, QStringLiteral("recent-links"), theme, suffix);
        view->showPage(SettingsView::Page::rules);
        settle();

        // The selection is cleared and the rules page shown again before the editor opens, so the
        // window behind it looks the same in all the editor pictures.
        view->viewState().setSelectedRuleID(std::nullopt);
        view->viewState().setShowingAddRule(true);
        settle();
        save(window, view->sheet(), QStringLiteral("editor-new"), theme, suffix);
        // The pickers' lists: every target with its icon, and the applications searched.
        BrowserPicker *openIn = view->sheetEditor()->browserPicker();
        // The popup is passed to save() as well, because it can reach beyond the window and the
        // dialog. It is hidden again before the next picker opens.
        openIn->showPopup();
        settle();
        save(window, view->sheet(), QStringLiteral("picker-open-in"), theme, suffix, openIn->popup());
        openIn->hidePopup();
        AppPicker *fromApp = view->sheetEditor()->appPicker();
        fromApp->showPopup();
        // Of the seven applications, "Thunderbird Mail" and "Thunar File Manager" have these
        // letters in their names, so the search has something to keep and something to drop.
        fromApp->popup()->searchField()->setText(QStringLiteral("th"));
        settle();
        save(window, view->sheet(), QStringLiteral("picker-from-app"), theme, suffix, fromApp->popup());
        fromApp->hidePopup();
        // The pickers belong to this editor. The code below asks the view for its sheet and editor
        // again after opening the next one and keeps no pointer across cancel().
        view->sheetEditor()->cancel();
        settle();

        // The first rule is the one with a browser profile.
        view->viewState().setEditingRule(store.rules().at(0));
        settle();
        save(window, view->sheet(), QStringLiteral("editor-profile"), theme, suffix);
        view->sheetEditor()->cancel();
        settle();

        view->viewState().setEditingRule(store.rules().at(2));
        settle();
        QPlainTextEdit *pattern = view->sheetEditor()->patternEditor();
        // The added second line opens a group that it does not close, which makes it an invalid
        // expression; the rule's own pattern stays valid above it.
        pattern->setPlainText(pattern->toPlainText() + QStringLiteral("\n(login|signin\\.example"));
        settle();
        save(window, view->sheet(), QStringLiteral("editor-regex-error"), theme, suffix);
        view->sheetEditor()->cancel();
        settle();
    }

    int failures() const { return m_failures; }

private:
    // What the X server shows of the window, and of the editor's dialog over it when one is open.
    void save(QWidget &window, QWidget *sheet, const QString &what, const QString &theme, const QString &suffix,
              QWidget *popup = nullptr)
    {
        // Grows from the window to take in the dialog and the popup, where given, and is then cut
        // to the screen. What lies between them is kept as the screen shows it.
        QRect area = window.frameGeometry();
        if (sheet)
            area = area.united(sheet->frameGeometry());
        if (popup)
            area = area.united(popup->frameGeometry());
        QScreen *screen = QGuiApplication::primaryScreen();
        area = area.intersected(screen->geometry());
        const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        // "rules" in the dark theme at 13 points becomes settings-rules-dark-13pt.png.
        const QString path =
            QDir(m_dir).filePath(QStringLiteral("settings-%1-%2%3.png").arg(what, theme, suffix));
        // A failure is counted and the series goes on, so one bad picture does not cost the
        // others.
        if (shot.isNull() || !shot.save(path)) {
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
    // The pictures are read back from the X server's screen, so another platform plugin is turned
    // down before anything is built.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QTextStream(stderr) << "needs an X server (run it under xvfb-run)\n";
        return 2;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Read after the QApplication is made, which takes Qt's own options out of argc and argv.
    // Without an argument the pictures go to the current directory.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    Shooter shooter(dir);
    const QFont defaultFont = QApplication::font();
    // The default font comes first with an empty suffix, then 13 and 20 points with "-13pt" and
    // "-20pt".
    QList<std::pair<QFont, QString>> fonts{{defaultFont, QString()}};
    for (const int points : {13, 20}) {
        QFont large = defaultFont;
        large.setPointSize(points);
        fonts.append({large, QStringLiteral("-%1pt").arg(points)});
    }
    for (const auto &[font, suffix] : fonts) {
        // Font and palette are set before shoot(), which creates its widgets under them.
        QApplication::setFont(font);
        QApplication::setPalette(lightPalette());
        shooter.shoot(QStringLiteral("light"), suffix);
        QApplication::setPalette(darkPalette());
        shooter.shoot(QStringLiteral("dark"), suffix);
    }
    // For checking layouts: every text in the pseudo-language, about 40 % longer, and then the
    // whole window laid out right to left, each at both sizes.
    QProcessEnvironment pseudo;
    // LANGUAGE is the one variable handed over, so the user's own locale settings are not passed
    // along.
    pseudo.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(Translations::pseudoLanguage));
    Translations::install(pseudo, {});
    QApplication::setPalette(lightPalette());
    QFont large = defaultFont;
    large.setPointSize(12);
    // These layout checks are taken in the light palette alone; the suffix keeps them from
    // overwriting the pictures above.
    for (const auto &[font, suffix] : {std::pair{defaultFont, QStringLiteral("-pseudo")}, std::pair{large, QStringLiteral("-pseudo-12pt")}}) {
        QApplication::setFont(font);
        shooter.shoot(QStringLiteral("light"), suffix);
    }
    // Takes the pseudo-language out again, so the right-to-left pictures show the source texts.
    // The translators stay children of the application, which deletes them at the end.
    for (QTranslator *translator : app.findChildren<QTranslator *>())
        QCoreApplication::removeTranslator(translator);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    for (const auto &[font, suffix] : {std::pair{defaultFont, QStringLiteral("-rtl")}, std::pair{large, QStringLiteral("-rtl-12pt")}}) {
        QApplication::setFont(font);
        shooter.shoot(QStringLiteral("light"), suffix);
    }
    // One picture that could not be saved in any of the runs is enough for exit status 1.
    return shooter.failures() == 0 ? 0 : 1;
}

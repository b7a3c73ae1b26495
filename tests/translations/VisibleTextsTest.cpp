// Every text the windows show goes through translation: in German none of the English source
// texts is left, and in the pseudo-language every text but the user's own data is marked.
#include "../menubar/MenuBarFixture.h"
#include "app/Translations.h"
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "menubar/PanelWindow.h"
#include "settings/RuleEditorView.h"
#include "settings/SegmentedControl.h"
#include "settings/SettingsView.h"
#include "ui/ElidedLabel.h"
#include "support/QuietDisplayServer.h"
#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// What `widget` and everything under it show: texts, captions, items, placeholders, titles and
// tooltips, each once.
void collectTexts(QWidget *widget, QSet<QString> &into)
{
    // Blank and whitespace-only texts are dropped, so a set that ends up empty means the window
    // showed nothing, which the German test treats as a failure.
    const auto add = [&into](const QString &text) {
        if (!text.trimmed().isEmpty())
            into.insert(text);
    };
    // A child widget's window title appears nowhere on screen, so only real windows give theirs.
    if (widget->isWindow())
        add(widget->windowTitle());
    add(widget->toolTip());
    if (auto *label = qobject_cast<QLabel *>(widget))
        add(label->text());
    if (auto *label = qobject_cast<ElidedLabel *>(widget))
        add(label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        add(button->text());
    // The content is taken as well as the placeholder, so user data in a line edit lands in the
    // set too, and the pseudo-language test has to list it as data. From a QPlainTextEdit only the
    // placeholder is taken.
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        add(edit->placeholderText());
        add(edit->text());
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget))
        add(edit->placeholderText());
    // The entries of a closed list count as well, not just the current one.
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            add(combo->itemText(i));
    }
    if (auto *segments = qobject_cast<SegmentedControl *>(widget)) {
        for (const QString &segment : segments->segments())
            add(segment);
    }
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        for (QAction *action : menu->actions())
            add(action->text());
    }
    // isHidden() tells of explicit hiding and stays false for a child whose parent is merely not
    // on screen yet. The root itself is not checked, so the tray menu can be read without opening
    // it, while a control or page that has been hidden is skipped with everything under it. That
    // is why shownTexts() has to switch through the settings pages.
    for (QObject *child : widget->children()) {
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isHidden())
            collectTexts(w, into);
    }
}

// The English source texts whose translation in `language` differs from them.
QSet<QString> translatedSources(const QString &language)
{
    QFile file(QStringLiteral(PATHWICK_SOURCE_DIR "/translations/pathwick_") + language + QStringLiteral(".ts"));
    // An unreadable file gives the empty set, which the size check in the German test turns into a
    // failure instead of a comparison with nothing.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QSet<QString> sources;
    QString source;
    // A parse error ends the loop too, because atEnd() is true after one; the texts read so far
    // are returned.
    while (!xml.atEnd()) {
        if (!xml.readNext() || !xml.isStartElement())
            continue;
        // Relies on the source element coming before the translation in a message, so that the two
        // compared belong together. A word spelt the same in both languages is left out, or a
        // correct translation would count as English. Plural messages keep their forms in child
        // elements: without IncludeChildElements these would raise an error and end the reading.
        if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && xml.readElementText(QXmlStreamReader::IncludeChildElements) != source)
            sources.insert(source);
    }
    return sources;
}

// Every window of the program with fixture data, in the language installed now: the settings
// window, the rule editor, the panel, the tray menu and the chooser.
class VisibleTexts : public ::testing::Test {
protected:
    // Hands over LANGUAGE alone, so no other locale variable of the machine gets in. It returns
    // void because ASSERT_EQ cannot be used in a function that returns a value.
    void install(const char *language)
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(language));
        ASSERT_EQ(Translations::install(env, {QStringLiteral(PATHWICK_BINARY_DIR "/share/pathwick/translations")}),
                  QString::fromLatin1(language));
    }

    // Without this the next test in the same process would start with the previous language still
    // installed. The translators are found as children of the application object; findChildren()
    // returns a list of its own, so deleting them inside the loop does not disturb it.
    void TearDown() override
    {
        for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // What each window shows, by window.
    QMap<QString, QSet<QString>> shownTexts()
    {
        // The profile key w0rk.Work has to be the one the "Work sites" rule names below. "Work" is
        // the label, which the pseudo-language test lists as data.
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.hasPrivateWindow = true;
        firefox.profiles = {{"w0rk.Work", "Work"}};
        f.detector.setBrowsers({firefox, {"org.chromium.Chromium", "Chromium", {}}});
        f.appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird", {}}});
        Rule work = makeRule("Work sites", "wiki.example.com", "org.mozilla.firefox", false, "org.mozilla.Thunderbird");
        work.browserProfile = QStringLiteral("w0rk.Work");
        // The pattern opens a group and a character class and closes neither, so it is invalid as
        // a regular expression.
        Rule corp = makeRule("Corp", "([", "org.mozilla.firefox");
        corp.matchType = Rule::MatchType::regex;
        // Vivaldi is not among the browsers handed to the detector, so the third rule points to a
        // browser that is not installed.
        f.store.setRules({work, corp, makeRule("Old intranet", "intranet.example.com", "com.vivaldi.Vivaldi"),
                          makeRule("", "", "org.chromium.Chromium", true, "org.mozilla.Thunderbird")});
        f.store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
        f.store.setDebugModeEnabled(true);

        QMap<QString, QSet<QString>> shown;
        FakeScheduler scheduler;
        QuietDisplayServer display;
        ChooserQueue queue(f.store, f.engine, f.debugStore, display);
        // Has to be set before the manager is built from these services. The queue is declared
        // first and so outlives the manager.
        f.services.choices = &queue;
        MenuBarManager manager(f.services, f.engine, scheduler, [] {}, f.settingsContent);
        manager.setup();
        manager.openSettings();
        collectTexts(manager.settingsWindow(), shown[QStringLiteral("settings window")]);
        // And its other pages.
        auto *settings = manager.settingsWindow()->findChild<SettingsView *>();
        // ASSERT_NE is not possible in a function that returns a value, hence the null check again
        // in the loop condition.
        EXPECT_NE(settings, nullptr);
        for (int page = 1; settings && page < settings->pageSwitch()->segments().size(); ++page) {
            settings->pageSwitch()->choose(page);
            collectTexts(manager.settingsWindow(), shown[QStringLiteral("settings window")]);
        }
        collectTexts(manager.trayIcon()->contextMenu(), shown[QStringLiteral("tray menu")]);
        // A link gone through: the panel tells of it and leads to the recent links.
        manager.setRecentLinksOpener([](QWidget &) {});
        // Routed while the fallback is still Firefox and no chooser is set, so the link is decided
        // at once. Debug Mode then has the "Fallback -> org.mozilla.firefox" text to show, which
        // the pseudo-language test expects as data.
        f.engine.route(linkTo(QStringLiteral("https://news.example.org/first")), {}, {});
        manager.togglePanel();
        if (manager.panel())
            collectTexts(manager.panel(), shown[QStringLiteral("panel")]);

        // Built once with an existing rule and once with nullopt for a new one; the texts of both
        // go into one set.
        RuleEditorView editor(work, f.store, f.detector, f.appDetector);
        editor.show();
        collectTexts(&editor, shown[QStringLiteral("rule editor")]);
        RuleEditorView adding(std::nullopt, f.store, f.detector, f.appDetector);
        adding.show();
        collectTexts(&adding, shown[QStringLiteral("rule editor")]);

        // Comes after the panel's link on purpose: from here on a link that falls through to the
        // fallback is put to the user. The window exists before the links are routed, and two are
        // routed so that one is still waiting while the other is shown.
        f.store.setFallbackAsk(true);
        f.engine.setChooser(&queue);
        ChooserWindow chooser(queue, f.detector, f.appDetector, f.workspace, display);
        f.engine.route(linkTo(QStringLiteral("https://news.example.org/today")), {QStringLiteral("org.mozilla.Thunderbird")}, {});
        f.engine.route(linkTo(QStringLiteral("https://news.example.org/later")), {}, {});
        EXPECT_TRUE(waitUntil([&] { return chooser.isVisible(); }));
        collectTexts(&chooser, shown[QStringLiteral("chooser")]);
        return shown;
    }

    MenuBarFixture f;
};

} // namespace

TEST_F(VisibleTexts, InGermanNoEnglishSourceTextIsLeft)
{
    const QSet<QString> english = translatedSources(QStringLiteral("de"));
    // Guards against a translation file that is missing or nearly empty, with which the loops
    // below would find nothing to complain about.
    ASSERT_GT(english.size(), 100);
    install("de");
    const QMap<QString, QSet<QString>> shown = shownTexts();
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString();
        for (const QString &text : it.value()) {
            // A whole source text, or a sentence of one built into a longer text.
            bool left = english.contains(text);
            // Short sources are compared only as a whole, since a single word can turn up inside a
            // German text by chance. "Add a new rule" (14 characters, with spaces) would also be
            // searched for inside longer texts, "Settings" would not. Sources with a % are skipped
            // because their placeholders are filled in by the time they are shown.
            for (const QString &source : english) {
                if (source.size() > 12 && source.contains(u' ') && !source.contains(u'%') && text.contains(source))
                    left = true;
            }
            EXPECT_FALSE(left) << it.key().toStdString() << " shows English: " << text.toStdString();
        }
    }
}

TEST_F(VisibleTexts, InThePseudoLanguageEveryTextButTheUsersOwnIsMarked)
{
    install(Translations::pseudoLanguage);
    const QMap<QString, QSet<QString>> shown = shownTexts();
    // The user's own data and the machine's, which no translation touches.
    const QSet<QString> data{"Work sites", "wiki.example.com", "Corp", "([", "Old intranet", "intranet.example.com",
                             "Firefox", "Chromium", "Thunderbird", "Vivaldi", "Work", "https://news.example.org/today",
                             "https://news.example.org/later", "https://news.example.org/first", "Firefox · Work",
                             // The decision in the words of --explain, which Debug Mode shows as they are.
                             "Fallback -> org.mozilla.firefox"};
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        for (const QString &text : it.value()) {
            // Numbers too: the keys and the places in the routing order.
            static const QRegularExpression number(QStringLiteral("^\\d+$"));
            // A bracket anywhere in the text counts as the mark. Data has to match as a whole,
            // which is why "Firefox · Work" has an entry besides "Firefox" and "Work". A bare "3"
            // passes as a number, "3 rules" without a bracket does not.
            EXPECT_TRUE(text.contains(u'[') || data.contains(text) || number.match(text).hasMatch())
                << it.key().toStdString() << " shows a text that never went through translation: " << text.toStdString();
        }
    }
}

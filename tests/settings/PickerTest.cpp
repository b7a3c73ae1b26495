// The pickers of browsers and applications: their icons, their search field and the keys in it,
// the heading of the applications that links can open in, at the desktop's font sizes.
#include "SettingsFixture.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "settings/BundlePicker.h"
#include "settings/PickerPopup.h"
#include "support/NoWorkspace.h"
#include "support/ScopedPointSize.h"

#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>

#include <optional>

namespace {

// Builds an application as a detector would report it. With the defaults left alone it takes no
// link schemes and is no browser, so a picker that offers applications by scheme has no reason to
// list it.
AppInfo app(const char *id, const char *name, QStringList schemes = {}, bool webBrowser = false)
{
    AppInfo info{QString::fromUtf8(id), QString::fromUtf8(name), {}};
    info.urlSchemes = std::move(schemes);
    info.webBrowser = webBrowser;
    return info;
}

// Stands in for the stored setting behind a picker. The two lambdas capture this, so a Bound must
// stay where it is and outlive the picker that uses its binding. Writes counts calls of the
// setter, not changes of the value, so storing the same identifier twice would still show as two.
struct Bound {
    QString id;
    int writes = 0;
    Binding<QString> binding()
    {
        return {[this] { return id; }, [this](const QString &value) { id = value; ++writes; }};
    }
};

// The detectors are built from workspace, so it has to be declared before them. The pickers are
// locals of the test bodies and are therefore gone before the detectors and the bound value they
// refer to.
class PickerTest : public ::testing::Test {
protected:
    NoWorkspace workspace;
    InstalledAppDetector apps{workspace};
    BrowserDetector browsers{workspace};
    Bound bound;

    // Shows the picker, opens its list and lets pending events run before looking at the popup. A
    // function that returns a value cannot use ASSERT, so a missing popup is only recorded here
    // and null can come back: callers check it before going on.
    PickerPopup *open(BundlePicker &picker)
    {
        picker.show();
        picker.showPopup();
        settle();
        PickerPopup *popup = picker.popup();
        EXPECT_NE(popup, nullptr);
        EXPECT_TRUE(popup && popup->isVisible());
        return popup;
    }
    // Replaces the search text. The field is cleared first, so the list passes through its
    // unfiltered state between two searches, and an empty text amounts to emptying the search.
    static void type(PickerPopup *popup, const QString &text)
    {
        popup->searchField()->clear();
        QTest::keyClicks(popup->searchField(), text);
    }
    // Keys go to the search field rather than to the list, because the field keeps the focus while
    // the user moves through the entries and picks one.
    static void key(PickerPopup *popup, Qt::Key key) { QTest::keyClick(popup->searchField(), key); }
};

TEST_F(PickerTest, TypingKeepsTheEntriesThatHoldEveryWordInTheirNameOrIdInTheirOrder)
{
    apps.setApps({app("im.riot.Riot", "Element"), app("org.gnome.Nautilus", "Files"),
                  app("org.mozilla.Thunderbird", "Thunderbird Mail"), app("thunar", "Thunar File Manager")});
    AppPicker picker(apps, QStringLiteral("Any app"), bound.binding());
    PickerPopup *popup = open(picker);
    ASSERT_NE(popup, nullptr);
    // The empty string is the separator's text. It counts as a row here and in the cases below,
    // but goes away as soon as a search word is typed.
    EXPECT_EQ(popup->shownTexts(), (QStringList{"Any app", "", "Element", "Files", "Thunderbird Mail", "Thunar File Manager"}))
        << "nothing typed: every entry, the separator drawn as a line";
    EXPECT_EQ(popup->selectedText(), "Any app") << "the chosen entry is selected as the list opens";
    EXPECT_TRUE(popup->searchField()->hasFocus() || !QApplication::focusWidget())
        << "typing goes to the search at once";

    // Case does not matter and the words may come in any order, but an entry must hold all of
    // them: "thu zzz" finds nothing although "thu" alone finds two. Blanks alone hold no word and
    // leave the list whole. "Any app" is filtered like the others, so "thu" hides it.
    const struct {
        const char *typed;
        QStringList shown;
    } cases[] = {
        {"thu", {"Thunderbird Mail", "Thunar File Manager"}},
        {"THU", {"Thunderbird Mail", "Thunar File Manager"}},
        {"mail thunder", {"Thunderbird Mail"}},
        {"file", {"Files", "Thunar File Manager"}},
        {"riot", {"Element"}}, // by its identifier
        {"thu zzz", {}},
        {"  ", {"Any app", "", "Element", "Files", "Thunderbird Mail", "Thunar File Manager"}},
    };
    for (const auto &c : cases) {
        type(popup, QString::fromUtf8(c.typed));
        EXPECT_EQ(popup->shownTexts(), c.shown) << c.typed;
    }

    type(popup, QStringLiteral("thu"));
    EXPECT_EQ(popup->selectedText(), "Thunderbird Mail") << "the first entry left is selected";
    key(popup, Qt::Key_Down);
    EXPECT_EQ(popup->selectedText(), "Thunar File Manager");
    key(popup, Qt::Key_Down);
    EXPECT_EQ(popup->selectedText(), "Thunar File Manager") << "the last entry stays selected";
    // Up goes back from the second entry to the first, so Return must pick Thunderbird. The single
    // write counted below also shows that moving the selection stores nothing by itself.
    key(popup, Qt::Key_Up);
    key(popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(bound.id, "org.mozilla.Thunderbird");
    EXPECT_EQ(bound.writes, 1);
    EXPECT_EQ(picker.currentText(), "Thunderbird Mail");

    popup = open(picker);
    EXPECT_EQ(popup->searchField()->text(), "") << "the search starts empty each time";
    EXPECT_EQ(popup->selectedText(), "Thunderbird Mail");
    type(popup, QStringLiteral("files"));
    key(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(bound.id, "org.mozilla.Thunderbird") << "Escape changes nothing";
    EXPECT_EQ(bound.writes, 1);

    // The count is still 1 from the first Return, so a write of any kind here, even of the
    // identifier already chosen, would show.
    popup = open(picker);
    type(popup, QStringLiteral("nothing like it"));
    key(popup, Qt::Key_Return);
    EXPECT_EQ(bound.writes, 1) << "Return with no entry left picks nothing";
}

TEST_F(PickerTest, TheKeysOfAClosedPickerOpenItsList)
{
    apps.setApps({app("im.riot.Riot", "Element")});
    AppPicker picker(apps, QStringLiteral("Any app"), bound.binding());
    picker.show();
    picker.setFocus();
    // Three ways to open a combo box from the keyboard: Space, Alt+Down and F4.
    for (auto [key, modifiers] : {std::pair{Qt::Key_Space, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::AltModifier},
                                  std::pair{Qt::Key_F4, Qt::NoModifier}}) {
        // A picker not opened yet may have no popup. From the second key on, the list is hidden
        // first, otherwise the popup left by the previous key would satisfy the check.
        if (picker.popup())
            picker.popup()->hide();
        QTest::keyClick(&picker, key, modifiers);
        settle();
        ASSERT_NE(picker.popup(), nullptr) << key;
        EXPECT_TRUE(picker.popup()->isVisible()) << key;
    }
}

TEST_F(PickerTest, ApplicationsThatTakeLinksStandUnderTheirOwnHeadingApartFromTheBrowsers)
{
    // Only applications that take web links or one of these schemes are offered. Chat takes just
    // irc and the calculator takes nothing, so neither appears in the picker below.
    apps.setTargetSchemes({QStringLiteral("zoommtg"), QStringLiteral("spotify")});
    // Notes is in the list of browsers too, yet its application entry lacks the browser flag. That
    // flag decides the heading, so it belongs under Applications and is not listed twice.
    browsers.setBrowsers({{"firefox-esr", "Firefox", {}}, {"org.example.Notes", "Notes", {}}});
    apps.setApps({app("firefox-esr", "Firefox", {"http", "https"}, true),
                  app("org.example.Notes", "Notes", {"https"}), // takes web links, is no browser
                  app("gnome-calculator", "Calculator"), app("org.example.Chat", "Chat", {"irc"}),
                  app("spotify", "Spotify", {"spotify"}), app("Zoom", "Zoom", {"zoommtg"})});
    BrowserPicker picker(browsers, QStringLiteral("Choose browser…"), bound.binding());
    picker.offerApplications(apps);

    QStringList texts;
    for (int i = 0; i < picker.count(); ++i)
        texts << picker.itemText(i);
    EXPECT_EQ(texts, (QStringList{"Choose browser…", "", "Browsers", "Firefox", "Applications", "Notes", "Spotify", "Zoom"}));
    using Tags = QList<std::optional<QString>>;
    // One tag for each row. The placeholder carries an empty identifier, so it can be chosen and
    // means no browser; the separator and both headings carry none at all and cannot be chosen.
    EXPECT_EQ(picker.tags(), (Tags{QString(), std::nullopt, std::nullopt, "firefox-esr", std::nullopt,
                                   "org.example.Notes", "spotify", "Zoom"}))
        << "a heading is no choice";

    PickerPopup *popup = open(picker);
    ASSERT_NE(popup, nullptr);
    // "Applications" does not hold "zo" itself. It stays because Zoom below it matches, while
    // "Browsers" goes along with its last entry.
    type(popup, QStringLiteral("zo"));
    EXPECT_EQ(popup->shownTexts(), (QStringList{"Applications", "Zoom"})) << "a heading stays over what it holds";
    type(popup, QStringLiteral("fire"));
    EXPECT_EQ(popup->shownTexts(), (QStringList{"Browsers", "Firefox"}));
    type(popup, QString());
    EXPECT_EQ(popup->selectedText(), "Firefox") << "the entry selected stays so when the search is emptied";
    // Firefox is row 3, with the heading at row 2 and the separator at row 1, so a single Up has
    // to land on row 0.
    key(popup, Qt::Key_Up);
    EXPECT_EQ(popup->selectedText(), "Choose browser…") << "Up passes over the heading and the separator";
    key(popup, Qt::Key_Down);
    EXPECT_EQ(popup->selectedText(), "Firefox");
    key(popup, Qt::Key_Down);
    EXPECT_EQ(popup->selectedText(), "Notes") << "Down passes over the heading";
    // From Notes the two steps lead over Spotify to Zoom.
    key(popup, Qt::Key_Down);
    key(popup, Qt::Key_Down);
    key(popup, Qt::Key_Return);
    EXPECT_EQ(bound.id, "Zoom");

    // Installed or removed while the picker is open: the heading follows.
    apps.setApps({app("firefox-esr", "Firefox", {"https"}, true)});
    texts.clear();
    for (int i = 0; i < picker.count(); ++i)
        texts << picker.itemText(i);
    // Notes stays because the browser detector still reports it. Spotify goes with its
    // application, while Zoom is kept only because its identifier is the one bound, so the user
    // still sees what was chosen.
    EXPECT_EQ(texts, (QStringList{"Choose browser…", "", "Firefox", "Notes", "Zoom (not installed)"}))
        << "without applications to offer there are no headings; the chosen one is marked missing";
}

TEST_F(PickerTest, EachEntryShowsTheIconItsApplicationNamesAndNamesLineUpWithoutOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iconFile = dir.filePath(QStringLiteral("chat.png"));
    // One solid colour, so the centre pixel is red at whatever size the picker scales the file to.
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(iconFile));
    AppInfo chat = app("org.example.Chat", "Chat");
    chat.icon = iconFile;
    AppInfo broken = app("org.example.Broken", "Broken");
    broken.icon = dir.filePath(QStringLiteral("missing.png"));
    // With "Any app" at row 0 and the separator at row 1, Broken is row 2, Chat row 3 and Plain
    // row 4. The checks below rely on these numbers.
    apps.setApps({broken, chat, app("org.example.Plain", "Plain")});
    AppPicker picker(apps, QStringLiteral("Any app"), bound.binding());

    const int size = picker.iconSize().width();
    const QImage shown = picker.itemIcon(3).pixmap(size).toImage();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(size / 2, size / 2), QColor(Qt::red)) << "Chat shows the file its entry names";
    for (int row : {0, 2, 4}) {
        EXPECT_FALSE(picker.itemIcon(row).isNull())
            << picker.itemText(row).toStdString() << ": an icon's room is kept, so that the names line up";
    }
    // No pixmap and a blank one are both fine for the missing file. What must not happen is that
    // the row shows the red square of its neighbour.
    const QImage missing = picker.itemIcon(2).pixmap(size).toImage();
    EXPECT_TRUE(missing.isNull() || missing.pixelColor(missing.width() / 2, missing.height() / 2) != QColor(Qt::red))
        << "a file that is missing stands for no icon";
}

// The desktop's font sizes: icons, rows and the closed picker grow with the text.
class PickerFontTest : public PickerTest, public ::testing::WithParamInterface<int> {
protected:
    // Runs before the test body, so the picker built there already sees the font size under test.
    void SetUp() override
    {
        m_pointSize.emplace(GetParam());
    }
    void TearDown() override { m_pointSize.reset(); }

private:
    // Optional because the size is known only once SetUp runs, and because TearDown can then end
    // it at a fixed point, before the detectors are destroyed.
    std::optional<ScopedPointSize> m_pointSize;
};

TEST_P(PickerFontTest, IconsAndRowsGrowWithTheFontAndNoNameIsCut)
{
    apps.setTargetSchemes({QStringLiteral("zoommtg")});
    browsers.setBrowsers({{"org.mozilla.Thunderbird", "Thunderbird Mail", {}}, {"firefox-esr", "Firefox ESR", {}}});
    apps.setApps({app("us.zoom.Zoom", "Zoom Workplace", {"zoommtg"})});
    BrowserPicker picker(browsers, QStringLiteral("Choose browser…"), bound.binding());
    picker.offerApplications(apps);
    const QFontMetrics metrics(picker.font());
    EXPECT_EQ(picker.iconSize(), QSize(metrics.height(), metrics.height()));

    PickerPopup *popup = open(picker);
    ASSERT_NE(popup, nullptr);
    QListView *list = popup->list();
    EXPECT_EQ(list->iconSize(), picker.iconSize());
    // Collects the names that do not fit, so that one failure lists all of them instead of the
    // first.
    QStringList cut;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QString text = index.data().toString();
        if (text.isEmpty())
            continue;
        const QRect rect = list->visualRect(index);
        // Rows 2 and 5 are the headings "Browsers" and "Applications", which show no icon and need
        // room for their text alone. Adding or removing a browser above moves row 5 and this line
        // with it. Margins are not counted, so this is the least a row needs.
        const int needed = metrics.horizontalAdvance(text) + (row == 2 || row == 5 ? 0 : picker.iconSize().width());
        // Height and width are checked for rows outside the visible part too, since visualRect
        // gives their place as well. Their vertical position is left out, because a long list may
        // scroll.
        if (rect.width() < needed || rect.height() < metrics.height() || rect.right() > list->viewport()->width())
            cut << text;
    }
    EXPECT_EQ(cut.join(u'|').toStdString(), "") << "every row is whole";
    EXPECT_LE(popup->height(), picker.screen()->availableGeometry().height());
    EXPECT_GE(popup->width(), picker.width());
    EXPECT_TRUE(picker.screen()->availableGeometry().contains(popup->geometry()));
}

// The suffix becomes part of the test's name, as in "9pt", and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(FontSizes, PickerFontTest, ::testing::Values(9, 11, 13, 16, 20),
                         [](const auto &info) { return std::to_string(info.param) + "pt"; });

} // namespace

// The Chooser group of the preferences: the rows the chooser will list, each change written to
// the store as the whole arrangement, keys that clash refused, and the entries of browsers that
// are gone kept.
#include "detectors/BrowserDetector.h"
#include "settings/ChooserSection.h"
#include "settings/StyledLabel.h"
#include "storage/RulesStore.h"
#include "support/NoWorkspace.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ChooserSectionTest : public ::testing::Test {
protected:
    NoWorkspace workspace;
    BrowserDetector detector{workspace};
    RulesStore store;
    std::unique_ptr<ChooserSection> section;

    void SetUp() override
    {
        BrowserInfo firefox{"firefox", "Firefox"};
        firefox.profiles = {{"x7k2.Work", "Work"}};
        detector.setBrowsers({firefox, {"chromium", "Chromium"}});
        section = std::make_unique<ChooserSection>(store, detector);
    }
    // "name=key" per row ("name=(2)" for the digit it gets without a key of its own), "-"
    // before a hidden one.
    QStringList rows() const
    {
        QStringList out;
        QTreeWidget *list = section->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->topLevelItem(i);
            const QLineEdit *key = section->keyField(i);
            out << (item->checkState(0) == Qt::Checked ? QString() : QStringLiteral("-")) + item->text(0) + u'='
                       + (!key ? QStringLiteral("?") : key->text().isEmpty() ? u'(' + key->placeholderText() + u')' : key->text());
        }
        return out;
    }
    QList<ChooserEntry> stored() const { return store.chooserTargets().value_or(QList<ChooserEntry>{{"nothing stored"}}); }
};

} // namespace

TEST_F(ChooserSectionTest, EachChangeWritesTheWholeArrangementAndResetForgetsIt)
{
    EXPECT_EQ(rows(), (QStringList{"Firefox=(1)", "Firefox · Work=(2)", "Chromium=(3)"}));
    EXPECT_FALSE(section->resetButton()->isEnabled());
    EXPECT_FALSE(section->upButton()->isEnabled()) << "nothing selected";
    QSignalSpy saves(&store, &RulesStore::saveSubject);

    // Hidden: unticked, kept in its place, and its digit goes to the next row.
    section->list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(stored(), (QList<ChooserEntry>{{"firefox", {}, true}, {"firefox", "x7k2.Work"}, {"chromium"}}));
    EXPECT_EQ(rows(), (QStringList{"-Firefox=()", "Firefox · Work=(1)", "Chromium=(2)"}));
    EXPECT_EQ(saves.size(), 1);

    // A key of its own, typed into the row's field: the character typed replaces the key.
    section->list()->setCurrentItem(section->list()->topLevelItem(2));
    QTest::keyClicks(section->keyField(2), QStringLiteral("c"));
    EXPECT_EQ(rows(), (QStringList{"-Firefox=()", "Firefox · Work=(1)", "Chromium=C"}));
    QTest::keyClicks(section->keyField(2), QStringLiteral("1"));
    EXPECT_EQ(rows(), (QStringList{"-Firefox=()", "Firefox · Work=(2)", "Chromium=1"})) << "a digit of its own";
    EXPECT_EQ(stored().at(2), (ChooserEntry{"chromium", {}, false, "1"}));
    EXPECT_TRUE(section->message()->isHidden());

    // Moved with its state, and still selected.
    section->upButton()->click();
    EXPECT_EQ(rows(), (QStringList{"-Firefox=()", "Chromium=1", "Firefox · Work=(2)"}));
    EXPECT_EQ(stored(), (QList<ChooserEntry>{{"firefox", {}, true}, {"chromium", {}, false, "1"}, {"firefox", "x7k2.Work"}}));
    EXPECT_EQ(section->list()->currentItem()->text(0), "Chromium");
    section->upButton()->click();
    EXPECT_FALSE(section->upButton()->isEnabled()) << "at the top";
    EXPECT_EQ(rows(), (QStringList{"Chromium=1", "-Firefox=()", "Firefox · Work=(2)"}));

    ASSERT_TRUE(section->resetButton()->isEnabled());
    section->resetButton()->click();
    EXPECT_FALSE(store.chooserTargets());
    EXPECT_EQ(rows(), (QStringList{"Firefox=(1)", "Firefox · Work=(2)", "Chromium=(3)"}));
}

TEST_F(ChooserSectionTest, AKeyThatIsTakenOrNoLetterIsRefusedWithAMessage)
{
    ASSERT_TRUE(section->setKey(0, QStringLiteral("F")));
    const QList<ChooserEntry> before = stored();
    struct Case {
        const char *what;
        QString typed;
        const char *said;
    } cases[] = {
        {"taken by another row, in either case", QStringLiteral("f"), "F is already the key of Firefox"},
        {"no letter or digit", QStringLiteral("-"), "“-” cannot be a key"},
        {"a letter beyond A to Z", QStringLiteral("é"), "“é” cannot be a key"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(section->setKey(2, c.typed));
        EXPECT_EQ(stored(), before) << "nothing written";
        EXPECT_EQ(section->keyField(2)->text(), QString()) << "the field shows the row's own key again";
        EXPECT_FALSE(section->message()->isHidden());
        EXPECT_TRUE(section->message()->text().contains(QString::fromUtf8(c.said))) << section->message()->text().toStdString();
    }
    // The same key given to its own row again is no clash, and a good key takes the message away.
    EXPECT_TRUE(section->setKey(0, QStringLiteral("f")));
    EXPECT_TRUE(section->setKey(2, QStringLiteral("g")));
    EXPECT_TRUE(section->message()->isHidden());
    // A key cleared, then free for another row.
    EXPECT_TRUE(section->setKey(0, QString()));
    EXPECT_TRUE(section->setKey(1, QStringLiteral("F")));
    EXPECT_EQ(rows(), (QStringList{"Firefox=(1)", "Firefox · Work=F", "Chromium=G"}));
}

TEST_F(ChooserSectionTest, TheEntriesOfBrowsersNotFoundAreKeptUnseen)
{
    store.setChooserTargets(QList<ChooserEntry>{{"chromium"}, {"gone.Browser", {}, false, "g"}, {"firefox", {}, true}});
    EXPECT_EQ(rows(), (QStringList{"Chromium=(1)", "-Firefox=()", "Firefox · Work=(2)"})) << "a new profile comes last";

    section->list()->setCurrentItem(section->list()->topLevelItem(1));
    section->upButton()->click();
    EXPECT_EQ(stored(), (QList<ChooserEntry>{{"firefox", {}, true}, {"gone.Browser", {}, false, "g"}, {"chromium"},
                                             {"firefox", "x7k2.Work"}}));

    // A browser installed since comes at the end, shown; one removed since leaves the rows but
    // not the store, and comes back where it was.
    detector.setBrowsers({{"chromium", "Chromium"}, {"epiphany", "Web"}});
    EXPECT_EQ(rows(), (QStringList{"Chromium=(1)", "Web=(2)"}));
    section->list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(stored(), (QList<ChooserEntry>{{"firefox", {}, true}, {"gone.Browser", {}, false, "g"}, {"chromium"},
                                             {"firefox", "x7k2.Work"}, {"epiphany", {}, true}}));
    BrowserInfo firefox{"firefox", "Firefox"};
    firefox.profiles = {{"x7k2.Work", "Work"}};
    detector.setBrowsers({{"chromium", "Chromium"}, firefox, {"epiphany", "Web"}});
    EXPECT_EQ(rows(), (QStringList{"-Firefox=()", "Chromium=(1)", "Firefox · Work=(2)", "-Web=()"}));

    // The key of a browser that is gone yields to a row that takes it.
    EXPECT_TRUE(section->setKey(1, QStringLiteral("g")));
    EXPECT_EQ(stored().at(1), (ChooserEntry{"gone.Browser"}));
}

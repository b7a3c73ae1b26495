/*
 * Checks how rules that come from files reach the settings window, by two separate ways. A managed
 * file is read by ManagedRules from a search folder and shown as locked rows and settings laid
 * over the user's own, which stay unchanged in the store. An imported file replaces the rules and
 * fallback in the store and becomes one step of the undo history. The tests write real documents
 * into a temporary folder, so a file has to be there before ManagedRules is built or reloaded, or
 * before the import button is clicked. They then let the window settle and compare its widgets
 * with the store.
 */
#include "SettingsFixture.h"

#include "settings/BundlePicker.h"
#include "settings/LinksSection.h"
#include "settings/ManagedRulesSection.h"
#include "settings/RuleHistory.h"
#include "settings/RulesFileBar.h"
#include "ui/Announcer.h"
#include "settings/UndoBar.h"
#include "settings/PreferencesPage.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "settings/TipsBanner.h"
#include "storage/ManagedRules.h"
#include "storage/RulesImport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

class ManagedAndFiles : public SettingsViewTest {
protected:
    QTemporaryDir folder;
    Rule admin = makeRule("Admin", "corp.example", Rule::MatchType::domain, "org.chromium.Chromium");
    Rule mine = makeRule("Mine");

    QString path(const char *name) const { return folder.filePath(QLatin1String(name)); }
    void writeFile(const QString &file, const QByteArray &bytes) const
    {
        // The managed file lies in subfolders that do not exist at first, and opening a file for
        // writing does not create them.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The file is closed when this goes out of scope, so the bytes are on disk for a reader by
        // the time the helper returns.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // Without a fallback argument the document leaves the fallback unset, which is not the same as
    // setting it to an empty one.
    QByteArray documentOf(const QList<Rule> &rules, std::optional<QString> fallback = std::nullopt) const
    {
        RulesDocument document;
        document.rules = rules;
        document.fallback = fallback;
        return *writeRulesDocument(document);
    }
    // The "xdg" part must match the folder the tests hand to ManagedRules, which looks for
    // relativePath beneath it.
    QString managedFile() const { return folder.filePath(QStringLiteral("xdg/") + ManagedRules::relativePath); }
    // Reads the titles from the rows on show, so that a test can tell whether the list itself has
    // followed a change of the rules.
    QStringList titles()
    {
        QStringList out;
        for (RuleRow *row : rows())
            out << row->titleText();
        return out;
    }
};

} // namespace

TEST_F(ManagedAndFiles, AManagedRowCannotBeEditedSwitchedDraggedOrDeleted)
{
    // The document sets the fallback and the removal of tracking but leaves unwrapping out, so the
    // test can tell a setting locked by the file from one still free beside it.
    RulesDocument locking;
    locking.rules = {admin};
    locking.fallback = QStringLiteral("org.chromium.Chromium");
    locking.removeTracking = true;
    writeFile(managedFile(), *writeRulesDocument(locking));
    ManagedRules managed({folder.filePath(QStringLiteral("xdg"))});
    open({mine});
    view->setManagedRules(managed);
    settle();
    auto *section = view->findChild<ManagedRulesSection *>();
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->rows().size(), 1);
    RuleRow *locked = section->rows().first();
    EXPECT_TRUE(locked->isVisible());
    EXPECT_TRUE(locked->detailTexts().contains(QStringLiteral("Set by your administrator")))
        << locked->detailTexts().join(u'|').toStdString();
    EXPECT_TRUE(locked->detailSymbols().contains(Symbol::lockFill));

    // No switch: a click leaves the rule on, and the user's store as it was.
    QTest::mouseClick(locked->enableSwitch(), Qt::LeftButton);
    settle();
    // Both sides are checked: the switch still shows on, and the managed rule behind it is still
    // enabled.
    EXPECT_FALSE(locked->enableSwitch()->isEnabled());
    EXPECT_TRUE(locked->enableSwitch()->isChecked());
    EXPECT_TRUE(managed.rules().first().isEnabled);
    // No editor.
    QSignalSpy edits(locked, &RuleRow::doubleClicked);
    QTest::mouseDClick(locked, Qt::LeftButton, {}, locked->rect().center());
    settle();
    EXPECT_EQ(edits.size(), 0);
    EXPECT_EQ(view->sheet(), nullptr);
    EXPECT_FALSE(state().editingRule());
    // No drag: no handle to take, and a drag asked for anyway does not start.
    EXPECT_FALSE(locked->dragHandle()->isVisible());
    QSignalSpy drags(locked, &RuleRow::dragStarted);
    // Called directly, this gets past the hidden handle, so the row itself has to refuse the drag.
    locked->startDrag();
    EXPECT_EQ(drags.size(), 0);
    // No delete: a click does not select it, so Delete has nothing to remove.
    QTest::mouseClick(locked, Qt::LeftButton, {}, locked->rect().center());
    EXPECT_EQ(state().selectedRuleID(), std::nullopt);
    view->rulesList()->setFocus();
    // The user's only rule is the one that a Delete acting on the wrong row would take, so "Mine"
    // must still be there.
    QTest::keyClick(view->rulesList(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(order(), "Mine");
    EXPECT_EQ(section->rows().size(), 1);
    // The fallback it sets is locked too, and counts as chosen where the window says what to do first.
    EXPECT_TRUE(view->tipsBanner()->stepsDone()[1]);
    // The preferences show the administrator's fallback and Links setting, not the user's, locked
    // and said to be.
    PreferencesPage *preferences = view->preferences();
    EXPECT_FALSE(preferences->fallbackPicker()->isEnabled());
    EXPECT_EQ(preferences->fallbackPicker()->toolTip(), "Set by your administrator");
    // The picker shows the value in force while the store keeps an empty fallback: the
    // administrator's choice is displayed, not written over the user's.
    EXPECT_EQ(preferences->fallbackPicker()->currentData().toString(), "org.chromium.Chromium");
    EXPECT_EQ(store.fallbackBrowserID(), QString()) << "the user's own stays as it was";
    EXPECT_TRUE(preferences->linksSection()->trackingSwitch()->isChecked());
    EXPECT_FALSE(preferences->linksSection()->trackingSwitch()->isEnabled());
    EXPECT_TRUE(preferences->linksSection()->unwrapSwitch()->isEnabled()) << "not set by the administrator";
    EXPECT_FALSE(store.removeTrackingEnabled());
    // isVisible() is true only when all the parents are shown as well, so each page has to be
    // brought up before its notes are checked.
    view->showPage(SettingsView::Page::preferences);
    settle();
    EXPECT_TRUE(preferences->fallbackLockedNote()->isVisible());
    EXPECT_TRUE(preferences->linksLockedNote()->isVisible());
    view->showPage(SettingsView::Page::rules);
    settle();
    EXPECT_TRUE(section->lockedSettings()->isVisible());
    EXPECT_TRUE(section->lockedSettings()->fullText().contains(QStringLiteral("Chromium")));

    // A managed file that breaks: its rules go, the window says so, the user's rules stay.
    writeFile(managedFile(), QByteArray("{\"format\": \"pathwick-rules\", \"version\": 1, \"rules\": 3}"));
    managed.reload();
    settle();
    // One bad field drops the whole file, not just its rules: the fallback and tracking locks
    // checked below go as well, and the controls return to the user's own values.
    EXPECT_EQ(section->rows().size(), 0);
    EXPECT_TRUE(section->notice()->isVisible());
    EXPECT_TRUE(section->notice()->fullText().startsWith(QStringLiteral("Managed rules could not be read")))
        << section->notice()->fullText().toStdString();
    EXPECT_TRUE(section->notice()->fullText().contains(QStringLiteral("rules: not an array but a number")));
    EXPECT_TRUE(view->preferences()->fallbackPicker()->isEnabled());
    EXPECT_EQ(view->preferences()->fallbackPicker()->currentData().toString(), QString());
    EXPECT_FALSE(view->preferences()->linksSection()->trackingSwitch()->isChecked());
    EXPECT_TRUE(view->preferences()->linksSection()->trackingSwitch()->isEnabled());
    // The rules page is on show, so isVisible() would be false whatever the note's state. Asking
    // relative to the preferences page tells whether the note itself is hidden.
    EXPECT_FALSE(view->preferences()->fallbackLockedNote()->isVisibleTo(view->preferences()));
    EXPECT_FALSE(view->tipsBanner()->stepsDone()[1]) << "the user has chosen none";
    EXPECT_EQ(order(), "Mine");
}

TEST_F(ManagedAndFiles, AnImportShowsAtOnceAndUndoBringsBackTheRulesAndFallbackBeforeIt)
{
    open({mine});
    auto *bar = view->findChild<RulesFileBar *>();
    ASSERT_NE(bar, nullptr);
    QString chosen;
    // The chooser stands in for the file dialog and reads `chosen` at the moment of each click,
    // for import and export alike. Set the path before clicking; an empty one means the dialog was
    // cancelled.
    bar->setFileChooser([&](QWidget *, bool) { return chosen; });
    const Rule b = makeRule("B"), c = makeRule("C");
    writeFile(path("new.json"), documentOf({b, c}, QStringLiteral("org.mozilla.firefox")));

    chosen = path("new.json");
    QTest::mouseClick(bar->importButton(), Qt::LeftButton);
    settle();
    // The import replaces the rules instead of adding to them: Mine goes, B and C come, which
    // gives the summary's 1 removed and 2 added.
    EXPECT_EQ(order(), "BC");
    EXPECT_EQ(titles(), (QStringList{"B", "C"}));
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");
    EXPECT_EQ(view->preferences()->fallbackPicker()->currentData().toString(), "org.mozilla.firefox");
    EXPECT_EQ(bar->message()->fullText(),
              "Imported: 2 rules added, 1 removed, 0 changed, 0 kept; fallback changed");
    // A screen reader hears the summary too: it comes after the file dialog, unseen.
    ASSERT_NE(bar->findChild<Announcer *>(), nullptr);
    EXPECT_EQ(bar->findChild<Announcer *>()->text(), bar->message()->fullText());
    // One step of the window's history, offered by its undo note like every other change.
    ASSERT_TRUE(view->undoBar()->isVisible());
    EXPECT_EQ(view->undoBar()->message()->text(), "Import “new.json”");

    // A single undo has to restore both the rules and the fallback, since the import recorded them
    // as one step.
    QTest::mouseClick(view->undoBar()->undoButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "Mine");
    EXPECT_EQ(titles(), QStringList{"Mine"});
    EXPECT_EQ(store.fallbackBrowserID(), QString());
    EXPECT_EQ(view->preferences()->fallbackPicker()->currentData().toString(), QString());
    EXPECT_EQ(bar->message()->fullText(), QString()) << "the summary no longer holds";
    view->redoAction()->trigger();
    settle();
    EXPECT_EQ(order(), "BC");
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");

    // An edit after the import is undone first, then the import, each as it was.
    view->rulesList()->setFocus();
    // C is second in BC, hence index 1 in the checks of the store.
    QTest::mouseClick(rowOf(c)->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(store.rules().at(1).isEnabled);
    // The first undo takes back only the switch, so the imported fallback must still be set; the
    // second takes back the import.
    view->undoAction()->trigger();
    settle();
    EXPECT_TRUE(store.rules().at(1).isEnabled);
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");
    view->undoAction()->trigger();
    settle();
    EXPECT_EQ(order(), "Mine");
    EXPECT_EQ(store.fallbackBrowserID(), QString());

    // A broken document changes nothing, records no step and says why.
    const int steps = RuleHistory::of(store).stack()->count();
    writeFile(path("broken.json"), QByteArray("{\"format\": \"pathwick-rules\"}"));
    chosen = path("broken.json");
    QTest::mouseClick(bar->importButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "Mine");
    EXPECT_TRUE(bar->message()->fullText().startsWith(QStringLiteral("Nothing was imported:\n") + path("broken.json")
                                                       + QStringLiteral(": version: missing")))
        << bar->message()->fullText().toStdString();
    EXPECT_EQ(RuleHistory::of(store).stack()->count(), steps);
    // One redo makes only the import again; the switch of C stays undone.
    view->redoAction()->trigger();
    settle();
    EXPECT_EQ(order(), "BC") << "what was undone can still be made again";

    // Export writes the user's document as the command line does; a cancelled dialog writes nothing.
    chosen = path("out.json");
    // The file is read straight after the click, with no settling, so the export has to be
    // finished when the click returns. The comparison is byte for byte with what the store's rules
    // give.
    QTest::mouseClick(bar->exportButton(), Qt::LeftButton);
    QFile written(chosen);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), writeRulesDocument(RulesImport::documentOf(store)));
    chosen.clear();
    QTest::mouseClick(bar->exportButton(), Qt::LeftButton);
    // Import gets the same empty answer, and the rules must stay as the redo left them.
    QTest::mouseClick(bar->importButton(), Qt::LeftButton);
    EXPECT_EQ(order(), "BC");
}

TEST_F(ManagedAndFiles, AnAdministratorsLongListScrollsInItsSectionAndLeavesTheUsersRulesTheirRoom)
{
    const auto managedRules = [&](int count) {
        QList<Rule> many;
        for (int i = 0; i < count; ++i) {
            Rule rule = admin;
            // Each copy of the admin rule needs an ID of its own to count as a separate rule. For
            // i = 3 the copy is named "Admin 3" and matches corp3.example.
            rule.id = QUuid::createUuid();
            rule.name = QStringLiteral("Admin %1").arg(i);
            rule.pattern = QStringLiteral("corp%1.example").arg(i);
            many << rule;
        }
        return many;
    };
    // The window's least height with as many managed rules as show at once, then with forty.
    QList<int> leastHeights;
    // The first count just fills the section and the second goes well past it, so any growth in
    // the window's least height between the two comes from the extra managed rules.
    for (const int count : {int(ManagedRulesSection::kShownRows), 40}) {
        writeFile(managedFile(), documentOf(managedRules(count)));
        // Built anew each time round, after the file is written, so that it reads the count under
        // test.
        ManagedRules managed({folder.filePath(QStringLiteral("xdg"))});
        open(numberedRules(60));
        view->setManagedRules(managed);
        settle();
        auto *section = view->findChild<ManagedRulesSection *>();
        ASSERT_NE(section, nullptr);
        ASSERT_EQ(section->rows().size(), count) << "every managed rule is there";
        auto *scroll = section->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // Both sides are true or false together: at kShownRows the scroll bar has no range, and at
        // 40 it must have one.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, count > ManagedRulesSection::kShownRows)
            << "only the rows past the shown ones scroll, " << count;
        leastHeights << view->minimumSizeHint().height();
        // The window is destroyed before the next round opens another, and `view` is cleared
        // because it would otherwise point at a widget that went with it.
        window.reset();
        view = nullptr;
    }
    EXPECT_EQ(leastHeights.at(1), leastHeights.at(0)) << "forty managed rules take no more room than a few";
}

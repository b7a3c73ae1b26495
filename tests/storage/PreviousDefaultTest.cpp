/*
 * Drives PreviousDefault with a RecordingDesktop, which lists the calls it receives, and a
 * settings file in a temporary folder. Most fixture tests set what the desktop reports as current,
 * have Pathwick made the default, then check the recorded defaults, the desktop's calls or the
 * file. Both operations may answer later, so the fixture's helpers wait for the offer or for the
 * restore callback before a test goes on. The table test covers the JSON form of a record and
 * needs no desktop.
 */
#include "SettingsFile.h"
#include "storage/PreviousDefault.h"
#include "support/QtPrinters.h"
#include "support/RecordingDesktop.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Failure messages show a record as its JSON.
static void PrintTo(const BrowserDefaults &defaults, std::ostream *out)
{
    *out << PreviousDefault::encode(defaults).toStdString();
}

namespace {

const QString kFirefox = QStringLiteral("firefox-esr.desktop");
const QString kChromium = QStringLiteral("chromium.desktop");
const QString kPathwick = QStringLiteral("com.zorvet.Pathwick.desktop");
const QString kHttp = QStringLiteral("x-scheme-handler/http");
const QString kHttps = QStringLiteral("x-scheme-handler/https");
const QString kHtml = QStringLiteral("text/html");

// Gives one id to the browser entry and to each web type, the state in which a single browser
// handles everything.
BrowserDefaults everywhere(const QString &id)
{
    BrowserDefaults defaults{id, {}};
    for (const QString &type : BrowserDefaults::webTypes())
        defaults.byType.insert(type, id);
    return defaults;
}

class PreviousDefaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Maps desktop ids to display names. A record is only restorable while its id is in here,
        // which one test uses by removing Firefox.
        desktop.installed = {{kFirefox, QStringLiteral("Firefox ESR")}, {kChromium, QStringLiteral("Chromium")}};
    }

    // The order of these members matters: `previous` is built from the file and the desktop, and
    // is destroyed before them.
    SettingsFile file;
    RecordingDesktop desktop;
    std::unique_ptr<PreviousDefault> previous = std::make_unique<PreviousDefault>(desktop, file.open());

    void makePathwickDefault()
    {
        previous->makePathwickDefault();
        // An offer left in the list from an earlier call would satisfy this at once, so a test
        // that calls the helper again clears `desktop.calls` first. A failed assertion leaves only
        // this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return desktop.calls.contains(QStringLiteral("offer")); }));
    }
    QString restore()
    {
        // Stays empty until the callback runs, which keeps "no answer yet" apart from the empty
        // string that reports success.
        std::optional<QString> result;
        previous->restore([&](const QString &error) { result = error; });
        return waitUntil([&] { return result.has_value(); }) ? *result : QStringLiteral("no answer");
    }
};

} // namespace

TEST_F(PreviousDefaultTest, RecordsTheDefaultBeforePathwickBecomesItAndGivesItBack)
{
    desktop.current = everywhere(kFirefox);
    // The spy has to exist before the call, or a signal sent during it would be missed.
    QSignalSpy state(previous.get(), &PreviousDefault::defaultStateChanged);
    makePathwickDefault();
    // The outcome is read back after the offer.
    ASSERT_TRUE(!state.isEmpty() || state.wait(2000));
    // The first read has to precede the offer: once Pathwick is the default, the desktop can no
    // longer tell which browser came before it.
    EXPECT_EQ(desktop.calls, (QStringList{"read", "offer", "read"}));
    EXPECT_EQ(previous->isPathwickDefault(), true);
    EXPECT_EQ(previous->recorded(), everywhere(kFirefox));
    EXPECT_EQ(previous->recordedName(), QStringLiteral("Firefox ESR"));
    // Another process, such as pathwick --restore-default, reads the same record.
    EXPECT_EQ(PreviousDefault(desktop, file.open()).recorded(), everywhere(kFirefox));

    // Created after the recording, so the single signal expected below is the one for removing the
    // record.
    QSignalSpy changed(previous.get(), &PreviousDefault::recordChanged);
    EXPECT_EQ(restore(), QString());
    EXPECT_EQ(desktop.applied, everywhere(kFirefox));
    // A successful restore uses the record up, in memory and in the file, so a second restore
    // would have nothing to give back.
    EXPECT_EQ(previous->recorded(), std::nullopt);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(file.onDisk().contains(PreviousDefault::key));
}

TEST_F(PreviousDefaultTest, WhatIsPathwickAlreadyKeepsItsEarlierRecord)
{
    desktop.current = everywhere(kFirefox);
    makePathwickDefault();

    // Later only text/html went to another browser; Pathwick is offered again.
    desktop.current = everywhere(kPathwick);
    desktop.current.byType.insert(kHtml, kChromium);
    desktop.calls.clear();
    makePathwickDefault();
    // The new record is a merge. Entries that Pathwick already holds keep the earlier Firefox
    // value, and text/html, now Chromium's, is taken over. Recording the current state as it is
    // would name Pathwick as its own predecessor.
    BrowserDefaults expected = everywhere(kFirefox);
    expected.byType.insert(kHtml, kChromium);
    EXPECT_EQ(previous->recorded(), expected);

    // With everything Pathwick's, nothing changes.
    desktop.calls.clear();
    makePathwickDefault();
    EXPECT_EQ(previous->recorded(), expected);
}

TEST_F(PreviousDefaultTest, RestoreRefusesWithoutARecordOrWhenTheBrowserIsGone)
{
    EXPECT_EQ(restore().toStdString(), "No previous default browser was recorded. Pathwick records it when it makes "
                                       "itself the default browser.");
    EXPECT_EQ(previous->recordedName(), std::nullopt);

    desktop.current = everywhere(kFirefox);
    makePathwickDefault();
    desktop.installed.remove(kFirefox);
    // Without an installed entry to supply a display name, the name falls back to the id without
    // its suffix: "firefox-esr.desktop" becomes "firefox-esr". The error message below uses the
    // full id.
    EXPECT_EQ(previous->recordedName(), QStringLiteral("firefox-esr"));
    EXPECT_EQ(restore().toStdString(), "firefox-esr.desktop is no longer installed, so it cannot be made the default browser again.");
    // The refusal comes before the desktop is asked to apply anything, and the record is kept, so
    // restoring can work once the browser is installed again.
    EXPECT_FALSE(desktop.calls.contains(QStringLiteral("apply")));
    EXPECT_EQ(previous->recorded(), everywhere(kFirefox));
}

TEST_F(PreviousDefaultTest, AFailedRestoreSaysWhyAndKeepsTheRecord)
{
    desktop.current = everywhere(kFirefox);
    makePathwickDefault();
    desktop.applyError = QStringLiteral("xdg-settings set default-web-browser failed: exit status 3");
    EXPECT_EQ(restore().toStdString(), "The previous default browser could not be restored: xdg-settings set "
                                       "default-web-browser failed: exit status 3");
    EXPECT_EQ(previous->recorded(), everywhere(kFirefox));
}

TEST(PreviousDefaultRecord, OnlyWellFormedRecordsAreRead)
{
    struct Case {
        const char *name;
        QByteArray stored;
        bool readable;
    };
    // Either part of a record may be missing, but it must name at least one id. One bad part
    // rejects the whole record: the last case has an acceptable browser id and still fails because
    // of its `types`.
    const Case cases[] = {
        {"browser and types", R"({"webBrowser":"firefox-esr.desktop","types":{"text/html":"firefox-esr.desktop"}})", true},
        {"types only", R"({"types":{"x-scheme-handler/https":"org.gnome.Epiphany.desktop"}})", true},
        {"nothing in it", R"({"types":{}})", false},
        {"not JSON", "firefox", false},
        {"an option, not an id", R"({"webBrowser":"--help.desktop"})", false},
        {"a path, not an id", R"({"webBrowser":"../../bin/sh.desktop"})", false},
        {"not a desktop entry", R"({"webBrowser":"firefox"})", false},
        {"a type Pathwick does not take", R"({"types":{"image/png":"gimp.desktop"}})", false},
        {"an id that is not text", R"({"types":{"text/html":7}})", false},
        {"types that are not an object", R"({"webBrowser":"a.desktop","types":[]})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BrowserDefaults> decoded = PreviousDefault::decode(c.stored);
        EXPECT_EQ(decoded.has_value(), c.readable);
        if (decoded) {
            // Compares decoded values rather than bytes, so the stored text may differ in spacing
            // or key order.
            EXPECT_EQ(PreviousDefault::decode(PreviousDefault::encode(*decoded)), decoded);
        }
    }
}

TEST_F(PreviousDefaultTest, AnUnreadableRecordCountsAsNoneAndStaysInTheFile)
{
    file.seed({{PreviousDefault::key, QByteArray("{broken")}});
    // The fixture's own object was built before the file was seeded, so a new one is opened on the
    // seeded content.
    previous = std::make_unique<PreviousDefault>(desktop, file.open());
    EXPECT_EQ(previous->recorded(), std::nullopt);
    EXPECT_TRUE(restore().startsWith(QStringLiteral("No previous default browser was recorded.")));
    // Neither loading nor the refused restore may erase bytes that could not be decoded.
    EXPECT_EQ(file.onDisk().value(PreviousDefault::key).toByteArray(), QByteArray("{broken"));
}

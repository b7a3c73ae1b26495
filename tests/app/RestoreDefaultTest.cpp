/*
 * Runs the real program with --restore-default on a prepared desktop and checks what it does to
 * the default applications. The fixture makes Pathwick the default, and a test may record an
 * earlier browser in the settings file, which the program then reads. Afterwards the exit code,
 * messages, defaults and record are compared.
 */
#include "storage/PreviousDefault.h"
#include "support/QtPrinters.h"
#include "support/RunProgram.h"
#include "support/XdgFixture.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kOld = QStringLiteral("org.example.Old.desktop");
const QString kPathwick = QStringLiteral("com.zorvet.Pathwick.desktop");

// A desktop on which Pathwick is the default of every web type, and the real program run in it.
class RestoreDefault : public ::testing::Test {
protected:
    XdgFixture xdg;

    void SetUp() override
    {
        // The entries come first, then the database built from them, then the defaults that refer
        // to them.
        xdg.addWebApplication(QStringLiteral("org.example.Old"), QStringLiteral("Old Browser"));
        xdg.addWebApplication(QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("Pathwick"));
        xdg.updateDesktopDatabase();
        xdg.setWebDefaults(kPathwick);
    }
    QString settingsPath() const { return xdg.configHome() + QStringLiteral("/zorvet/Pathwick.conf"); }
    // Stores the given id as the earlier default, overall and for every web type.
    void record(const QString &id)
    {
        BrowserDefaults previous{id, {}};
        for (const QString &type : BrowserDefaults::webTypes())
            previous.byType.insert(type, id);
        // Its destructor writes the file when this function returns, so the program, a separate
        // process, finds the record.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(PreviousDefault::key, PreviousDefault::encode(previous));
    }
    bool recorded() const { return QSettings(settingsPath(), QSettings::IniFormat).contains(PreviousDefault::key); }
    ProgramResult restore() const
    {
        return runProgram(QStringLiteral(PATHWICK_EXE), {QStringLiteral("--restore-default")}, xdg.environment());
    }
    void expectDefaults(const QString &id) const
    {
        for (const QString &type : BrowserDefaults::webTypes())
            EXPECT_EQ(xdg.webDefaults().value(type), id) << type.toStdString();
    }
};

} // namespace

TEST_F(RestoreDefault, TheRecordedBrowserComesBackInMimeappsList)
{
    record(kOld);
    const ProgramResult restored = restore();
    EXPECT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    EXPECT_EQ(restored.out, QStringLiteral("Old Browser is the default browser again.\n"));
    expectDefaults(kOld);
    // A successful restore uses up the record.
    EXPECT_FALSE(recorded());
}

TEST_F(RestoreDefault, RefusesWhenNothingWasRecordedOrTheBrowserIsGone)
{
    // The setup records nothing, so this run has nothing to go back to.
    const ProgramResult nothing = restore();
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_EQ(nothing.err, QStringLiteral("pathwick: No previous default browser was recorded. Pathwick records it "
                                          "when it makes itself the default browser.\n"));

    // The fixture never installs this id, so it looks like a browser that was removed after being
    // recorded.
    record(QStringLiteral("org.example.Gone.desktop"));
    const ProgramResult gone = restore();
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err, QStringLiteral("pathwick: org.example.Gone.desktop is no longer installed, so it cannot be "
                                       "made the default browser again.\n"));
    // The refusal leaves both the record and the current defaults as they were, so a later attempt
    // can still succeed.
    EXPECT_TRUE(recorded());
    expectDefaults(kPathwick);
}

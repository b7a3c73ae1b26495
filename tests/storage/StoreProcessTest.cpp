#include "SettingsFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>
#include <random>

namespace {

// Runs the helper against the settings in `file`'s folder, as the program would find them.
class Helper {
public:
    explicit Helper(const SettingsFile &file)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), file.configHome());
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QStringLiteral(SETTINGS_HELPER));
    }

    // Runs to the end; returns standard output, or nothing when it failed.
    std::optional<QByteArray> run(const QStringList &args)
    {
        m_process.setArguments(args);
        m_process.start();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
            return std::nullopt;
        }
        if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
            return std::nullopt;
        return m_process.readAllStandardOutput();
    }
    std::optional<StoreState> read()
    {
        const std::optional<QByteArray> out = run({QStringLiteral("read")});
        return out ? StoreState::fromJson(*out) : std::nullopt;
    }
    bool write(const StoreState &state)
    {
        return run({QStringLiteral("write"), QString::fromUtf8(state.toJson())}).has_value();
    }

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

Rule rule(const char *name, std::optional<QString> source)
{
    Rule r = ruleNamed(QString::fromUtf8(name));
    r.sourceAppBundleID = std::move(source);
    return r;
}

} // namespace

TEST(StoreAcrossProcesses, WhatOneProcessSavesTheNextReadsBackEqual)
{
    Rule awkward = rule("Zürich \"quoted\", ; = \\ [x]\nsecond line", QStringLiteral("com.x.Mail"));
    awkward.matchType = Rule::MatchType::regex;
    awkward.isEnabled = false;
    // Written one after the other into the same file, so every field also changes back.
    const StoreState states[] = {
        {{rule("no source", std::nullopt), rule("empty source", QString()), awkward},
         QStringLiteral("@ByteArray(org.example.F), true; x=1"), true, false},
        {{}, QStringLiteral("true"), false, true},
        {{rule("only", std::nullopt)}, QString(), true, true},
    };
    SettingsFile file;
    for (const StoreState &state : states) {
        SCOPED_TRACE(state.toJson().toStdString());
        const bool written = Helper(file).write(state);
        EXPECT_TRUE(written);
        if (!written)
            continue;
        EXPECT_TRUE(file.exists()) << file.path().toStdString();
        EXPECT_EQ(Helper(file).read(), state);
        // A rule without a source application is stored without the key, not with an empty text.
        const QJsonArray stored =
            QJsonDocument::fromJson(file.onDisk().value(RulesStore::rulesKey).toByteArray()).array();
        EXPECT_EQ(stored.size(), state.rules.size());
        for (qsizetype i = 0; i < std::min(stored.size(), state.rules.size()); ++i)
            EXPECT_EQ(stored.at(i).toObject().contains(QStringLiteral("sourceAppBundleID")),
                      state.rules.at(i).sourceAppBundleID.has_value()) << i;
    }
}

TEST(StoreAcrossProcesses, AKilledSaveLeavesTheOldOrTheNewStateWhole)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pauseUs(0, 30000);

    SettingsFile file;
    int last = 0;
    for (int kill = 0; kill < 100; ++kill) {
        Helper saver(file);
        QProcess &child = saver.process();
        child.setArguments({QStringLiteral("loop")});
        child.start();
        // The kill falls anywhere in the saves after the first, however long a save takes in
        // this build.
        QByteArray said;
        while (!said.contains("saved\n")) {
            ASSERT_TRUE(child.waitForReadyRead(10000)) << "kill " << kill;
            said += child.readAllStandardOutput();
        }
        QThread::usleep(pauseUs(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        const std::optional<StoreState> state = Helper(file).read();
        ASSERT_TRUE(state) << "kill " << kill;
        const std::optional<int> generation = StoreState::generationOf(*state);
        ASSERT_TRUE(generation) << "kill " << kill << " left " << file.bytes().size() << " bytes: "
                                << state->toJson().left(300).toStdString();
        ASSERT_GE(*generation, last) << "kill " << kill;
        last = *generation;
    }
    EXPECT_GT(last, 0);
    // A kill inside a write leaves the unfinished copy beside the file, never in its place.
    const QStringList beside = QDir(QFileInfo(file.path()).absolutePath())
                                   .entryList({QStringLiteral("Pathwick.conf.*")}, QDir::Files);
    std::cout << "saves finished: " << last << "; kills inside a write: "
              << beside.filter(QRegularExpression(QStringLiteral("\\.[A-Za-z0-9]{6}$"))).size()
              << '\n';
    // Whatever lock a kill left behind, the next process saves without waiting for it to age.
    EXPECT_TRUE(Helper(file).write(StoreState::generation(last + 1)));
}

TEST(StoreAcrossProcesses, AnEmptyLockLeftByAKilledSaveDoesNotHoldUpTheNext)
{
    SettingsFile file;
    ASSERT_TRUE(Helper(file).write(StoreState::generation(1)));
    QFile lock(file.path() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    // The helper is given far less than the 30 s after which Qt would take the lock as stale.
    ASSERT_TRUE(Helper(file).write(StoreState::generation(2)));
    EXPECT_EQ(Helper(file).read(), StoreState::generation(2));
}

/*
 * Runs the current GoogleTest test again in a child process and turns the outcome into
 * expectations here; a variable holding the test's full name marks the child, which therefore goes
 * on with the test instead of starting another child.
 */
#include "FreshProcess.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const char kVariable[] = "PATHWICK_FRESH_PROCESS_TEST";

// Taken before main sets the binary's own variables and before any test changes one.
const QProcessEnvironment startEnvironment = QProcessEnvironment::systemEnvironment();

} // namespace

bool rerunInFreshProcess()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(info->test_suite_name()) + u'.' + QString::fromUtf8(info->name());
    if (qEnvironmentVariable(kVariable) == name)
        return false;
    QProcessEnvironment environment = startEnvironment;
    environment.insert(QString::fromLatin1(kVariable), name);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=") + name});
    const bool finished = child.waitForStarted() && child.waitForFinished(10 * 60 * 1000);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "in a process of its own:\n"
        << output.toStdString();
    // The exit code alone is not enough: a filter that matches no test, or a test that skips
    // itself, also ends with 0, but neither prints this line.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    return true;
}

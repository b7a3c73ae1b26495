/*
 * Prepares a test binary's environment from a null-terminated array of NAME=value strings linked
 * into it, and looks for GoogleTest's listing flag.
 */
#include "TestEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

// Defined by binaries made with pathwick_test; absent (null) in those that are not.
extern const char *const pathwickTestEnvironment[] __attribute__((weak));

bool onlyListingTests(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    }
    return false;
}

void applyTestEnvironment()
{
    // Set before the entries are applied, so an entry may still override it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!pathwickTestEnvironment)
        return;
    for (const char *const *entry = pathwickTestEnvironment; *entry; ++entry) {
        const QByteArray text(*entry);
        const qsizetype equals = text.indexOf('=');
        // Only the first '=' separates: "A=b=c" sets A to "b=c". Entries without '=' or without a
        // name are skipped.
        if (equals > 0)
            qputenv(text.left(equals).constData(), text.mid(equals + 1));
    }
}

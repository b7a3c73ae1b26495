/*
 * Checks how an id is turned into a name to show, and that records count as the same by id
 * whatever their name and path.
 */
#include "system/AppRecords.h"

#include <gtest/gtest.h>

TEST(DisplayName, FirstKnownRecordThenLastPieceThenTheIdItself)
{
    const QList<BrowserInfo> browsers{{"org.sample.Viewer", "First", "/a"},
                                      {"org.sample.Viewer", "Second", "/b"},
                                      {"firefox", "Firefox Web Browser", "/c"}};
    struct Case {
        const char *id;
        const char *expected;
    };
    // Empty pieces do not count: "trailing.dot." gives "dot", while "..." has no other pieces and
    // comes back whole.
    const Case cases[] = {
        {"org.sample.Viewer", "First"},
        {"firefox", "Firefox Web Browser"},
        {"com.vivaldi.Vivaldi", "Vivaldi"},
        {"org.Sample.viewer", "viewer"}, // ids compare exactly
        {"nodots", "nodots"},
        {"trailing.dot.", "dot"},
        {"...", "..."},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(displayName(QString::fromUtf8(c.id), browsers), QString::fromUtf8(c.expected)) << c.id;
    // With no records to search, the last piece is used, here for the other record type.
    EXPECT_EQ(displayName("org.sample.Viewer", QList<AppInfo>{}), "Viewer");
}

TEST(AppRecords, EqualAndHashedByIdAlone)
{
    const AppInfo a{"id", "One", "/x"}, b{"id", "Two", "/y"};
    EXPECT_EQ(a, b);
    // QHash and QSet need equal values to hash alike, so the hash must ignore name and path too.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE((BrowserInfo{"id", "n", "p"} == BrowserInfo{"ID", "n", "p"}));
}

/*
 * Checks how application records are named, compared and sorted. A display name is derived from an
 * id and a list of records, equality and hashing look at the id alone, and sorting follows the
 * user's language.
 */
#include "detectors/AppRecord.h"
#include "support/GermanLocale.h"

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
    // Without a matching record the last non-empty piece between dots is used: "trailing.dot."
    // gives "dot". An id of dots alone has no such piece and is returned whole.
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
    EXPECT_EQ(displayName("org.sample.Viewer", QList<AppInfo>{}), "Viewer");
}

TEST(AppRecords, EqualAndHashedByIdAlone)
{
    const AppInfo a{"id", "One", "/x"}, b{"id", "Two", "/y"};
    EXPECT_EQ(a, b);
    // Equal records must hash alike, or hashed containers would keep both.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE((BrowserInfo{"id", "n", "p"} == BrowserInfo{"ID", "n", "p"}));
}

TEST(SortByName, UserLocaleCollationKeepingTheOrderOfEqualNames)
{
    // Set before sorting, because the expected order depends on the German locale.
    useGermanLocale();
    struct Case {
        QStringList names;    // in the order added
        QStringList expected; // names after sorting
    };
    // Both spellings look the same and collate as equal but differ in code points, so the result
    // shows which was added first.
    const QString composed = QString::fromUtf8("Caf\u00e9");
    const QString decomposed = QString::fromUtf8("Cafe\u0301");
    const QString umlaut = QString::fromUtf8("\u00c4pfel");
    // By code point U+00C4 would come after "Zebra"; German collation puts it next to "apfel".
    const Case cases[] = {
        {{"Zebra", umlaut, "apfel"}, {"apfel", umlaut, "Zebra"}}, // not code-point order
        {{"Web", "web"}, {"web", "Web"}},                         // letter case counts
        {{composed, decomposed}, {composed, decomposed}},         // equal: kept as added
        {{decomposed, composed}, {decomposed, composed}},
        {{"b", "", "a"}, {"", "a", "b"}},
    };
    for (const Case &c : cases) {
        QList<AppInfo> apps;
        // The ids are "0", "1" and so on, so records with equal names remain different.
        for (const QString &name : c.names)
            apps.append({QString::number(apps.size()), name, QString()});
        sortByName(apps);
        QStringList sorted;
        for (const AppInfo &app : apps)
            sorted << app.name;
        EXPECT_EQ(sorted.join(u'|').toStdString(), c.expected.join(u'|').toStdString());
    }
}

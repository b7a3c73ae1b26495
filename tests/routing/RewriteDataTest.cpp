/*
 * Checks how RewriteData is read from JSON. The list kept in the source tree must parse, equal the
 * copy compiled into the binary and hold no duplicates; malformed documents must be refused with
 * an error that names the faulty spot; and a small user list must come out as the value written by
 * hand beside it.
 */
#include "routing/RewriteData.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

TEST(RewriteData, TheShippedListIsWellFormedAndCompiledIn)
{
    // The macro has to expand to a string literal, since it is joined with the path by literal
    // concatenation. The file is read from the source tree at run time.
    QFile file(QStringLiteral(PATHWICK_SOURCE_DIR "/data/rewrite.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    QString error;
    const std::optional<RewriteData> shipped = RewriteData::fromJson(json, &error);
    ASSERT_TRUE(shipped) << error.toStdString();
    EXPECT_EQ(*shipped, RewriteData::builtIn());
    // Two empty lists would also be equal, and the loops below would then pass without checking a
    // single entry.
    EXPECT_FALSE(shipped->wrappers.isEmpty());
    EXPECT_FALSE(shipped->trackingParameters.isEmpty());

    // Both sets live outside the loop, so a host repeated in a different wrapper is found as well
    // as one repeated within the same wrapper.
    QSet<QString> names, hosts;
    for (const RedirectWrapper &wrapper : shipped->wrappers) {
        EXPECT_FALSE(names.contains(wrapper.name)) << wrapper.name.toStdString();
        names.insert(wrapper.name);
        for (const QString &host : wrapper.hosts) {
            // Reading lower-cases hosts; the file itself should not depend on that.
            EXPECT_TRUE(json.contains(QByteArray('"' + host.toUtf8() + '"'))) << host.toStdString();
            EXPECT_FALSE(hosts.contains(host)) << host.toStdString() << " belongs to two wrappers";
            hosts.insert(host);
        }
    }
    QSet<QString> tracking;
    for (const QString &name : shipped->trackingParameters) {
        EXPECT_FALSE(tracking.contains(name)) << name.toStdString() << " is listed twice";
        tracking.insert(name);
    }
}

TEST(RewriteData, RefusesAFileWithAWrongEntryAndSaysWhere)
{
    // The last column is a fragment the error text must contain. In the row with the non-ASCII
    // host, the letter c is spelled \x63 because a plain c after \xbc would be read as one more
    // hex digit of that escape.
    const struct {
        const char *name;
        const char *json;
        const char *where;
    } cases[] = {
        {"not JSON", "{\"wrappers\": [", "offset"},
        {"not an object", "[]", "the top level"},
        {"unknown key", "{\"wrapper\": []}", "unknown key \"wrapper\""},
        {"wrappers not a list", "{\"wrappers\": {}}", "wrappers"},
        {"wrapper without hosts", "{\"wrappers\": [{\"name\": \"A\", \"paths\": [\"/\"], \"parameters\": [\"u\"]}]}",
         "wrappers[0].hosts"},
        {"empty name", "{\"wrappers\": [{\"name\": \"\", \"hosts\": [\"a\"], \"paths\": [\"/\"], \"parameters\": [\"u\"]}]}",
         "wrappers[0].name"},
        {"empty parameter list",
         "{\"wrappers\": [{\"name\": \"A\", \"hosts\": [\"a\"], \"paths\": [\"/\"], \"parameters\": []}]}",
         "wrappers[0].parameters"},
        {"host not ASCII",
         "{\"wrappers\": [{\"name\": \"A\", \"hosts\": [\"b\xc3\xbc\x63her.example\"], \"paths\": [\"/\"], \"parameters\": [\"u\"]}]}",
         "wrappers[0].hosts"},
        {"path without a slash",
         "{\"wrappers\": [{\"name\": \"A\", \"hosts\": [\"a\"], \"paths\": [\"link\"], \"parameters\": [\"u\"]}]}",
         "wrappers[0].paths"},
        {"parameter with =",
         "{\"wrappers\": [{\"name\": \"A\", \"hosts\": [\"a\"], \"paths\": [\"/\"], \"parameters\": [\"u=\"]}]}",
         "wrappers[0].parameters"},
        {"unknown wrapper key",
         "{\"wrappers\": [{\"name\": \"A\", \"hosts\": [\"a\"], \"paths\": [\"/\"], \"parameters\": [\"u\"], \"x\": 1}]}",
         "wrappers[0]: unknown key"},
        {"tracking name not a text", "{\"trackingParameters\": [1]}", "trackingParameters"},
        {"tracking star alone would remove everything", "{\"trackingParameters\": [\"*\"]}", "trackingParameters"},
        {"tracking star inside", "{\"trackingParameters\": [\"a*b\"]}", "trackingParameters"},
    };
    for (const auto &row : cases) {
        QString error;
        EXPECT_FALSE(RewriteData::fromJson(row.json, &error)) << row.name;
        EXPECT_TRUE(error.contains(QLatin1String(row.where))) << row.name << ": " << error.toStdString();
    }
}

TEST(RewriteData, ReadsAUserList)
{
    const std::optional<RewriteData> read = RewriteData::fromJson(R"({
        "wrappers": [{"name": "Intranet", "hosts": ["Go.Example.NET", "*.go.example.net"], "paths": ["/r/*"],
                      "parameters": ["to", "url"]}],
        "trackingParameters": ["campaign_*", "src"]
    })");
    ASSERT_TRUE(read);
    // The hosts are expected in lower case although the input mixes cases; the other texts come
    // through unchanged and in order.
    const RewriteData expected{{{QStringLiteral("Intranet"), {QStringLiteral("go.example.net"), QStringLiteral("*.go.example.net")},
                                 {QStringLiteral("/r/*")}, {QStringLiteral("to"), QStringLiteral("url")}}},
                               {QStringLiteral("campaign_*"), QStringLiteral("src")}};
    EXPECT_EQ(*read, expected);
    // Both top-level keys are optional: an empty object gives empty data, which differs from the
    // empty optional that stands for a refusal.
    EXPECT_EQ(RewriteData::fromJson("{}"), RewriteData());
}

#include "platform/linux/BusActivation.h"
#include "support/QtPrinters.h"

#include <glib.h>

#include <gtest/gtest.h>

namespace {

// What gdbus makes of the text: the strings it reads, or nothing when it cannot parse it.
std::optional<QStringList> parsedByGLib(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    GVariant *value = g_variant_parse(G_VARIANT_TYPE("as"), bytes.constData(), nullptr, nullptr, nullptr);
    if (!value)
        return std::nullopt;
    QStringList strings;
    gsize count = 0;
    const gchar **items = g_variant_get_strv(value, &count);
    for (gsize i = 0; i < count; ++i)
        strings << QString::fromUtf8(items[i]);
    g_free(items);
    g_variant_unref(value);
    return strings;
}

} // namespace

TEST(BusActivation, LinksReadBackUnchangedHoweverTheyAreWritten)
{
    const QStringList links{
        QStringLiteral("https://example.com/a%20b?q='x'&r=\"y\"#top"),
        QStringLiteral("https://example.com/back\\slash\\'quote"),
        QStringLiteral("https://example.com/'], ['https://evil.example/"),
        QStringLiteral("https://example.com/\u00fcber/\u65e5\u672c/\U0001F600"),
        QStringLiteral("https://example.com/\t\n\r\x7f\x01end"),
        QStringLiteral("https://example.com/%s%n{}<>@x 'y' \\u0041"),
        QString(),
    };
    for (const QString &link : links) {
        const QString text = BusActivation::stringArrayText({link});
        EXPECT_EQ(parsedByGLib(text), QStringList{link}) << text.toStdString();
    }
    EXPECT_EQ(parsedByGLib(BusActivation::stringArrayText(links)), links);
}

TEST(BusActivation, ObjectPathFollowsTheDesktopEntryConvention)
{
    EXPECT_EQ(BusActivation::objectPath(QStringLiteral("org.gnome.Epiphany")), "/org/gnome/Epiphany");
    EXPECT_EQ(BusActivation::objectPath(QStringLiteral("org.example.web-browser")), "/org/example/web_browser");
}

/*
 * Checks how BusActivation turns an application ID, a link and a token into a D-Bus call, by
 * inspecting the message it builds without sending it.
 */
#include "platform/linux/BusActivation.h"
#include "support/QtPrinters.h"

#include <QVariantMap>

#include <gtest/gtest.h>

TEST(BusActivation, ObjectPathFollowsTheDesktopEntryConvention)
{
    EXPECT_EQ(BusActivation::objectPath(QStringLiteral("org.gnome.Epiphany")), "/org/gnome/Epiphany");
    // D-Bus allows no hyphen in an object path, so it becomes an underscore, while dots become
    // slashes.
    EXPECT_EQ(BusActivation::objectPath(QStringLiteral("org.example.web-browser")), "/org/example/web_browser");
}

TEST(BusActivation, TheOpenCallCarriesTheLinkAndTheTokenUnderBothNames)
{
    const QDBusMessage call = BusActivation::openMessage(QStringLiteral("org.gnome.Epiphany"), QStringLiteral("https://x.example/"),
                                                         QStringLiteral("token"));
    EXPECT_EQ(call.service(), "org.gnome.Epiphany");
    EXPECT_EQ(call.path(), "/org/gnome/Epiphany");
    EXPECT_EQ(call.interface(), "org.freedesktop.Application");
    EXPECT_EQ(call.member(), "Open");
    ASSERT_EQ(call.arguments().size(), 2);
    EXPECT_EQ(call.arguments()[0].toStringList(), QStringList{"https://x.example/"});
    EXPECT_EQ(call.arguments()[1].toMap(), (QVariantMap{{"activation-token", "token"}, {"desktop-startup-id", "token"}}));

    // Without a token the map is empty but still passed as the second argument, because Open
    // expects it in its signature.
    const QDBusMessage without = BusActivation::openMessage(QStringLiteral("org.gnome.Epiphany"), QStringLiteral("https://x.example/"), {});
    EXPECT_TRUE(without.arguments()[1].toMap().isEmpty());
}

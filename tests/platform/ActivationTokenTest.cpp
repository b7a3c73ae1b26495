/*
 * Checks how an activation token is read from and written to the platform data of a D-Bus
 * activation, which knows it under a Wayland and an X11 name. Reading turns anything unfit into an
 * empty token, and writing fills both names, so a token survives the round trip.
 */
#include "platform/ActivationToken.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ActivationToken, ReadFromEitherNameOfThePlatformData)
{
    struct Case {
        const char *what;
        QVariantMap platformData;
        QString token;
    };
    // One character over the limit; chopped(1) below gives the longest token that is still
    // accepted.
    const QString tooLong(ActivationToken::kMaxLength + 1, u'a');
    const QList<Case> cases{
        {"Wayland's", {{"activation-token", "wayland"}}, "wayland"},
        {"X11's", {{"desktop-startup-id", "x11"}}, "x11"},
        {"both, Wayland's first", {{"activation-token", "wayland"}, {"desktop-startup-id", "x11"}}, "wayland"},
        {"not a text", {{"activation-token", 42}, {"desktop-startup-id", "x11"}}, "x11"},
        {"empty", {{"activation-token", ""}}, ""},
        {"longer than any token", {{"activation-token", tooLong}}, ""},
        {"with a line break", {{"activation-token", "a\nb"}}, ""},
        {"as long as a token may be", {{"activation-token", tooLong.chopped(1)}}, tooLong.chopped(1)},
        {"none", {{"other", "x"}}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ActivationToken::fromPlatformData(c.platformData), c.token) << c.what;
}

TEST(ActivationToken, WrittenUnderBothNames)
{
    EXPECT_EQ(ActivationToken::toPlatformData(QStringLiteral("t")),
              (QVariantMap{{"activation-token", "t"}, {"desktop-startup-id", "t"}}));
    // An empty token writes no keys at all, not two empty ones.
    EXPECT_TRUE(ActivationToken::toPlatformData({}).isEmpty());
    EXPECT_EQ(ActivationToken::fromPlatformData(ActivationToken::toPlatformData(QStringLiteral("t"))), "t");
}

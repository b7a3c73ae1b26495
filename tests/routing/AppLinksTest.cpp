// The applications' own forms of web links: real meeting, music and chat links with and without
// their extra parameters, the links beside them that stay links, and files that are refused.
#include "routing/AppLinks.h"
#include "support/QtPrinters.h"

#include <QFile>

#include <gtest/gtest.h>

// Each row goes through both lookups of a default-constructed AppLinks, so it exercises the
// built-in list. formsOf must give exactly one form, or none where the row's scheme is empty, and
// formFor must then agree with it for several sets of handled schemes.
TEST(AppLinks, RealLinksTakeTheirApplicationsFormAndOthersStayLinks)
{
    const AppLinks links;
    struct Case {
        const char *link;
        // An empty text rather than a null pointer, because the loop reads its first character to
        // tell the two sorts of row apart.
        const char *scheme; // empty: no form
        const char *form;
    };
    // The form sets the order of what it takes, not the link: ?tk=Tk3n&pwd=P comes out as
    // &pwd=P&tk=Tk3n, and a parameter the link lacks leaves no empty &pwd= behind. The host is
    // carried over, so us02web.zoom.us stays in the form. The rows without a form sit one step
    // away from a real link: evilzoom.us only ends in the same letters, zoom.us.example.net only
    // begins with them, abc123 is no number, and /extra is one piece of path too many.
    const Case cases[] = {
        // Zoom: the meeting's number, the passcode and the registration token, nothing else.
        {"https://us02web.zoom.us/j/85012345678?pwd=bXlQcWtLZz09", "zoommtg",
         "zoommtg://us02web.zoom.us/join?action=join&confno=85012345678&pwd=bXlQcWtLZz09"},
        {"https://zoom.us/j/85012345678", "zoommtg", "zoommtg://zoom.us/join?action=join&confno=85012345678"},
        {"https://acme.zoom.us/j/85012345678/?uname=Ann&pwd=x1.Y&from=addon#success", "zoommtg",
         "zoommtg://acme.zoom.us/join?action=join&confno=85012345678&pwd=x1.Y"},
        {"https://zoom.us/w/85012345678?tk=Tk3n&pwd=P", "zoommtg", "zoommtg://zoom.us/join?action=join&confno=85012345678&pwd=P&tk=Tk3n"},
        {"https://zoom.us/wc/join/85012345678", "zoommtg", "zoommtg://zoom.us/join?action=join&confno=85012345678"},
        {"https://agency.zoomgov.com/j/1612345678", "zoommtg", "zoommtg://agency.zoomgov.com/join?action=join&confno=1612345678"},
        {"https://zoom.us/pricing", "", ""},
        {"https://zoom.us/j/", "", ""},
        {"https://zoom.us/j/abc123", "", ""},
        {"https://zoom.us/j/85012345678/extra", "", ""},
        {"https://evilzoom.us/j/85012345678", "", ""},
        {"https://zoom.us.example.net/j/85012345678", "", ""},
        // Teams: its own scheme takes the path and the query as they are.
        {"https://teams.microsoft.com/l/meetup-join/19%3ameeting_NjE4ZTk%40thread.v2/0?context=%7b%22Tid%22%3a%2272f9%22%7d",
         "msteams", "msteams:/l/meetup-join/19%3ameeting_NjE4ZTk%40thread.v2/0?context=%7b%22Tid%22%3a%2272f9%22%7d"},
        {"https://teams.live.com/meet/9388765?p=Ab12", "msteams", "msteams:/meet/9388765?p=Ab12"},
        {"https://teams.microsoft.com/l/chat/0/0?users=ann@example.com", "msteams", "msteams:/l/chat/0/0?users=ann@example.com"},
        {"https://teams.microsoft.com/", "", ""},
        {"https://teams.microsoft.com/downloads", "", ""},
        // Spotify: the kind and the id; the share parameters go.
        {"https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC?si=1a2b3c4d5e", "spotify", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"},
        {"https://open.spotify.com/intl-de/album/1DFixLWuPkv3KT3TnV35m3", "spotify", "spotify:album:1DFixLWuPkv3KT3TnV35m3"},
        {"https://open.spotify.com/playlist/37i9dQZF1DXcBWIGoYBM5M/", "spotify", "spotify:playlist:37i9dQZF1DXcBWIGoYBM5M"},
        {"https://open.spotify.com/episode/512ojhOuo1ktJprKbVcKyQ?si=x&t=30", "spotify", "spotify:episode:512ojhOuo1ktJprKbVcKyQ"},
        {"https://open.spotify.com/user/spotify/playlist/37i9dQZF1DX", "spotify", "spotify:user:spotify:playlist:37i9dQZF1DX"},
        {"https://open.spotify.com/", "", ""},
        {"https://open.spotify.com/genre/podcasts-page", "", ""},
        {"https://www.spotify.com/premium/", "", ""},
        // Slack, Telegram, Steam, Discord.
        {"https://app.slack.com/client/T024BE7LD/C0G9QF9GW", "slack", "slack://channel?team=T024BE7LD&id=C0G9QF9GW"},
        {"https://app.slack.com/client/T024BE7LD", "slack", "slack://open?team=T024BE7LD"},
        {"https://slack.com/intl/en-gb/pricing", "", ""},
        {"https://t.me/durov", "tg", "tg://resolve?domain=durov"},
        {"https://t.me/durov/245", "tg", "tg://resolve?domain=durov&post=245"},
        {"https://t.me/+AbCdEf123_x", "tg", "tg://join?invite=AbCdEf123_x"},
        {"https://telegram.me/joinchat/AbCdEf", "tg", "tg://join?invite=AbCdEf"},
        {"https://t.me/share/url?url=https%3A%2F%2Fexample.com", "", ""},
        {"https://store.steampowered.com/app/440/Team_Fortress_2/", "steam",
         "steam://openurl/https://store.steampowered.com/app/440/Team_Fortress_2/"},
        {"https://steamcommunity.com/id/gaben", "steam", "steam://openurl/https://steamcommunity.com/id/gaben"},
        {"https://discord.gg/python", "discord", "discord://-/invite/python"},
        {"https://discord.com/invite/python?event=1", "discord", "discord://-/invite/python"},
        {"https://discord.com/channels/267624335836053506/267624335836053506", "discord",
         "discord://-/channels/267624335836053506/267624335836053506"},
        {"https://discord.com/nitro", "", ""},
        // Not web links with a host.
        {"mailto:meet@zoom.us", "", ""},
        {"zoommtg://zoom.us/join?confno=1", "", ""},
        {"file:///j/85012345678", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        const QList<AppLinks::Form> forms = links.formsOf(QString::fromUtf8(c.link));
        // The first character of an empty literal is its terminating zero, so this branch takes
        // the rows that expect no form.
        if (!*c.scheme) {
            EXPECT_TRUE(forms.isEmpty()) << (forms.isEmpty() ? "" : forms.first().link.toStdString());
            // formFor gets the handled schemes through a callback. The failure inside it proves
            // that a link without a form is turned down before the callback is ever run; the empty
            // list is returned only to give the lambda its type.
            EXPECT_FALSE(links.formFor(QString::fromUtf8(c.link), [] {
                ADD_FAILURE() << "asked for the schemes of a link without a form";
                return QStringList();
            }));
            // The checks below read the first form, which these rows do not have.
            continue;
        }
        // An assertion and not an expectation, since first() on an empty list is not allowed. It
        // leaves the whole test, so later rows are not run after it fails.
        ASSERT_EQ(forms.size(), 1);
        EXPECT_EQ(forms.first().scheme, c.scheme);
        EXPECT_EQ(forms.first().link, c.form);
        // An application gets the form only when it handles that scheme.
        const auto formFor = [&](const QStringList &schemes) {
            // A missing form becomes a default Form with an empty link. That lets the refusals
            // below be compared with QString() in the same way as the hits.
            return links.formFor(QString::fromUtf8(c.link), [&] { return schemes; }).value_or(AppLinks::Form()).link;
        };
        // The scheme is given in capitals and behind an unrelated one, for example mailto and
        // ZOOMMTG, so the match must ignore case and look past the first entry.
        EXPECT_EQ(formFor({QStringLiteral("mailto"), QString::fromUtf8(c.scheme).toUpper()}), c.form);
        EXPECT_EQ(formFor({QStringLiteral("mailto")}), QString());
        // No handled schemes at all gives no form either, although the link itself has one.
        EXPECT_EQ(formFor({}), QString());
    }
}

// The JSON file and the list compiled into the program must hold the same data, so a change to one
// of them fails here until the other follows.
TEST(AppLinks, TheShippedListIsWellFormedAndNamesEachApplicationOnce)
{
    // The macro must expand to a string literal: it is joined to the path at compile time. The
    // test therefore reads the file in the source tree, not an installed copy.
    QFile file(QStringLiteral(PATHWICK_SOURCE_DIR "/data/app-links.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    const std::optional<AppLinkData> shipped = AppLinkData::fromJson(file.readAll(), &error);
    ASSERT_TRUE(shipped) << error.toStdString();
    EXPECT_EQ(*shipped, AppLinkData::builtIn());
    // List equality counts order as well as content, so moving an application within the list, or
    // adding one, needs this line changed too.
    EXPECT_EQ(AppLinks().schemes(),
              (QStringList{"zoommtg", "msteams", "spotify", "slack", "tg", "steam", "discord"}));
}

// Every refusal has to name the place of the wrong entry, written as a path into the JSON such as
// applications[0].links[0].form.
TEST(AppLinks, RefusesAFileWithAWrongEntryAndSaysWhere)
{
    // Builds a file with one application and one link entry. The defaults are all well formed, so
    // a row need only pass the part it breaks, and the message can then point only there. The form
    // comes first because it has no default.
    const auto file = [](const char *form, const char *paths = R"(["/j/{id}"])", const char *scheme = "zoommtg",
                         const char *hosts = R"(["zoom.us"])") {
        // The markers are filled in the order scheme, hosts, paths, form, which is not the order
        // of the parameters. All four are replaced in one pass, so a percent sign inside an
        // argument is not taken for a marker. The texts are read as Latin-1, which turns each byte
        // of the ö in the host row into a character of its own; both are outside ASCII, so the row
        // still tests what it says.
        return QStringLiteral(R"({"applications": [{"name": "Zoom", "scheme": "%1", "links": [
            {"hosts": %2, "paths": %3, "form": "%4"}]}]})")
            .arg(QLatin1String(scheme), QLatin1String(hosts), QLatin1String(paths), QLatin1String(form))
            .toUtf8();
    };
    struct Case {
        const char *what;
        QByteArray json;
        const char *where; // the start of the message
    };
    // Some rows also fix the order of the checks. The entry without a name has an empty links list
    // as well, which the row before it shows to be refused, yet the name is what must be reported.
    // The row with no scheme must likewise be stopped at the scheme, before its form.
    const Case cases[] = {
        {"not JSON", "{", "offset"},
        {"a list at the top", "[]", "the top level"},
        {"an unknown key at the top", R"({"apps": []})", "the top level"},
        {"applications not a list", R"({"applications": {}})", "applications"},
        {"an application without links", R"({"applications": [{"name": "Z", "scheme": "z", "links": []}]})",
         "applications[0].links"},
        {"no name", R"({"applications": [{"scheme": "z", "links": []}]})", "applications[0].name"},
        {"the browsers' scheme", file("https://x/{id}", R"(["/j/{id}"])", "https"), "applications[0].scheme"},
        {"no scheme at all", file("x", R"(["/j/{id}"])", ""), "applications[0].scheme"},
        {"a scheme with a colon", file("z:x", R"(["/j/{id}"])", "z:"), "applications[0].scheme"},
        {"a form in another scheme", file("tg://join?invite={id}"), "applications[0].links[0].form"},
        {"a name the path does not give", file("zoommtg://x?c={confno}"), "applications[0].links[0].form"},
        {"braces that do not pair", file("zoommtg://x?c={id"), "applications[0].links[0].form"},
        {"a path without its slash", file("zoommtg://x?c={id}", R"(["j/{id}"])"), "applications[0].links[0].paths"},
        {"** before the end", file("zoommtg://x", R"(["/**/j"])"), "applications[0].links[0].paths"},
        {"two names in a piece", file("zoommtg://x?c={a}", R"(["/{a}{b}"])"), "applications[0].links[0].paths"},
        {"one name twice", file("zoommtg://x?c={a}", R"(["/{a}/{a}"])"), "applications[0].links[0].paths"},
        {"an empty choice", file("zoommtg://x?c={a}", R"(["/{a:x||y}"])"), "applications[0].links[0].paths"},
        {"a piece named like a part of the link", file("zoommtg://x?c={host}", R"(["/{host}"])"),
         "applications[0].links[0].paths"},
        {"a host that is not ASCII", file("zoommtg://x?c={id}", R"(["/j/{id}"])", "zoommtg", R"(["zöom.us"])"),
         "applications[0].links[0].hosts"},
        {"no paths", file("zoommtg://x", "[]"), "applications[0].links[0].paths"},
        {"an unknown key in a form",
         R"({"applications": [{"name": "Z", "scheme": "z", "links": [{"hosts": ["a"], "paths": ["/"], "form": "z:", "x": 1}]}]})",
         "applications[0].links[0]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Declared anew for each row, so a message left by the row before cannot satisfy the
        // check.
        QString error;
        EXPECT_FALSE(AppLinkData::fromJson(c.json, &error));
        // Only the start is compared; the wording after the place may change freely.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.where))) << error.toStdString();
    }
    // The same shape, well formed, is read.
    QString error;
    // The form may use {host} though the path gives no such name, as it comes from the link
    // itself. That is why a path piece called host is refused above.
    const std::optional<AppLinkData> good = AppLinkData::fromJson(file("zoommtg://{host}/join?confno={id}{&pwd}"), &error);
    ASSERT_TRUE(good) << error.toStdString();
    // Here {host} becomes zoom.us, {id} becomes 7, and {&pwd} becomes &pwd=1, the separator
    // included.
    EXPECT_EQ(AppLinks(*good).formFor("https://zoom.us/j/7?pwd=1", [] { return QStringList{"zoommtg"}; })->link,
              "zoommtg://zoom.us/join?confno=7&pwd=1");
    // An object without applications is valid and gives empty data, unlike the list at the top
    // level, which is refused.
    EXPECT_EQ(AppLinkData::fromJson("{}"), AppLinkData());
}

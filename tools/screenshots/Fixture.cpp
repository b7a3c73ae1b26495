/*
 * Fills the detectors and the rule store with made-up browsers, applications and rules, then
 * routes one wrapped link through the engine so that the debug section has an event to show. The
 * store is filled before the link is routed, because the engine works from that store.
 */
#include "Fixture.h"

#include "routing/Link.h"
#include "settings/SettingsView.h"

namespace {

// Each call makes a new UUID, so rules with the same text still differ by id, and ids change from
// run to run.
Rule rule(const QString &name, const QString &pattern, Rule::MatchType type, const QString &browser,
          bool enabled = true, std::optional<QString> source = std::nullopt)
{
    return Rule{QUuid::createUuid(), name, pattern, type, browser, enabled, std::move(source)};
}

} // namespace

// The manager is the last member declared, so the services, engine and scheduler passed here
// already exist and are destroyed after it. The second lambda captures `this`, so the fixture must
// not be moved or copied.
Fixture::Fixture()
    : manager(services, engine, scheduler, [] {},
              [this] { return new SettingsView(store, detector, appDetector, previousDefault, autostart); })
{
    using Type = Rule::MatchType;
    detector.setBrowsers({{"org.mozilla.firefox", "Firefox", {}},
                          {"chromium", "Chromium", {}},
                          {"com.brave.Browser", "Brave", {}},
                          {"org.gnome.Epiphany", "Web", {}}});
    appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird", {}},
                         {"com.slack.Slack", "Slack", {}},
                         {"org.gnome.Evolution", "Evolution", {}}});
    // The list mixes enabled and disabled rules, empty names and patterns, and a name too long for
    // one line. The documentation rule names Vivaldi, which is not among the browsers set above.
    store.setRules({
        rule("Work tracker", "jira.example.com", Type::contains, "chromium"),
        rule("", "github.com", Type::domain, "org.mozilla.firefox"),
        rule("Links from chat", "", Type::contains, "com.brave.Browser", true, QString("com.slack.Slack")),
        rule("", "", Type::contains, "org.mozilla.firefox", true, QString("org.mozilla.Thunderbird")),
        rule("Video calls", "meet.example.org, zoom.us", Type::contains, "chromium", false),
        rule("Documentation", "https://docs.example.com", Type::prefix, "com.vivaldi.Vivaldi"),
        rule("Banking", R"(^https://(www\.)?bank\.example/)", Type::regex, "org.gnome.Epiphany"),
        rule("A rather long rule name that does not fit on one line of the panel", "news",
             Type::contains, "org.mozilla.firefox", true, QString("org.gnome.Evolution")),
        rule("Shopping", "shop", Type::contains, "org.mozilla.firefox"),
        rule("Maps", "maps", Type::contains, "chromium", false),
    });
    store.setFallbackBrowserID("org.mozilla.firefox");
    // A real decision for the debug section, on a link that a mail scanner had wrapped.
    engine.route(*Link::parse("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2Fzorvet"
                              "%2Fpathwick%2Fpull%2F42%2Ffiles%3Fdiff%3Dsplit%26w%3D1%23diff-4c1d8e2a9b7f0e3d5a6c"
                              "&data=05%7C02%7C%7C0b1c2d3e4f5a&reserved=0"),
                 {"org.mozilla.Thunderbird", "org.gnome.Evolution"});
}

#include "routing/Site.h"

#include <gtest/gtest.h>

namespace {

TEST(RegistrableDomain, IsTheNameARegistryHandsOutUnderItsPublicSuffix)
{
    const struct {
        const char *host;
        const char *domain;
    } cases[] = {
        {"www.example.com", "example.com"},
        {"example.com", "example.com"},
        {"login.accounts.example-bank.co.uk", "example-bank.co.uk"},
        {"paypal.com.verify-account.evil.example", "evil.example"}, // what comes first says nothing
        {"Login.Example.COM", "Example.COM"},                    // the end of the host as written
        {"shop.example.com.", "example.com"},                    // the root's dot names the same host
        {"someone.github.io", "someone.github.io"},              // a suffix a company hands out
        {"www.bücher.de", "bücher.de"},
        {"www.xn--bcher-kva.de", "xn--bcher-kva.de"},
        {"co.uk", ""}, // a public suffix itself
        {"com", ""},
        {"localhost", ""},
        {"192.168.10.20", ""},
        {"[2001:db8::1]", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(registrableDomain(QString::fromUtf8(c.host)), QString::fromUtf8(c.domain)) << c.host;
}

} // namespace

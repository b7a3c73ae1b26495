#pragma once

#include <QString>

// The registrable domain of `host`: the name a registry hands out under a public suffix, by the
// system's public suffix list ("example.co.uk" of "login.example.co.uk", "example.com" of
// "www.example.com"). Empty for a host that is a public suffix itself, an address, or a name
// without a dot. Compared without regard to case and without the one trailing dot a host may
// end in; what it returns is the end of `host` as given.
QString registrableDomain(const QString &host);

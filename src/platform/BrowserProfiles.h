#pragma once

#include <QList>
#include <QString>

// One profile of an installed browser.
struct BrowserProfile {
    // What a rule stores to name it: a Firefox profile's Path as its profiles.ini writes it, a
    // Chromium profile's folder ("Default", "Profile 1").
    QString key;
    // What the browser shows for it.
    QString name;

    friend bool operator==(const BrowserProfile &, const BrowserProfile &) = default;
};

// How a browser was installed; the same browser may be installed more than once.
enum class Packaging { native, flatpak, snap };

// What Pathwick knows about a browser beyond its desktop entry.
struct BrowserTraits {
    Packaging packaging = Packaging::native;
    // Whether Pathwick knows how to ask it for a private window.
    bool privateWindow = false;
    // In the browser's own order; empty when it has none Pathwick can find.
    QList<BrowserProfile> profiles;
};

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QUrl;

// One pattern of a Domain rule, ready to compare with a link's host. `youtube.com` names that host
// alone, as Domain patterns always have; `*.youtube.com` names it and every host under it.
struct DomainPattern {
    // How a host meets the pattern.
    enum class Match { none, sameHost, subdomain };

    QString host; // in the form hostForms gives, without the leading "*."
    bool withSubdomains = false;

    static DomainPattern parse(const QString &pattern);
    // `linkHost` in a form of hostForms.
    Match match(QStringView linkHost) const;

    // A link's host in the forms it is compared in: as displayed and in ASCII (punycode), case
    // folded, without the one trailing dot that names the same host ("example.com."). Empty for
    // a link without a host.
    static QStringList hostForms(const QUrl &url);
};

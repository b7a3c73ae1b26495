#include "routing/DomainPattern.h"

#include "routing/TextCase.h"

#include <QUrl>

namespace {

const QString kSubdomainsMark = QStringLiteral("*.");

// A pattern in the form the link's host is also compared in: the ASCII-compatible one (punycode,
// lower-cased), whichever form the user wrote it in. Qt shows a host in Unicode only for the
// top-level domains on its own list, so the host's two forms alone cannot meet a Unicode pattern
// under any other. A text that is no host name stays as written, folded.
QString asciiCompatible(const QString &pattern)
{
    const QByteArray ace = QUrl::toAce(pattern);
    return ace.isEmpty() ? TextCase::folded(pattern) : TextCase::folded(QString::fromLatin1(ace));
}

QString withoutRoot(QString host)
{
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

} // namespace

DomainPattern DomainPattern::parse(const QString &pattern)
{
    DomainPattern parsed;
    parsed.withSubdomains = pattern.startsWith(kSubdomainsMark);
    const QString host = parsed.withSubdomains ? pattern.sliced(kSubdomainsMark.size()) : pattern;
    // "*." alone names no host; left empty it meets none, since every host compared has a name.
    parsed.host = host.isEmpty() ? QString() : asciiCompatible(host);
    return parsed;
}

DomainPattern::Match DomainPattern::match(QStringView linkHost) const
{
    if (host.isEmpty() || linkHost.isEmpty())
        return Match::none;
    if (linkHost == host)
        return Match::sameHost;
    // A whole label must end before the name: notyoutube.com is no host under youtube.com.
    if (withSubdomains && linkHost.size() > host.size() && linkHost.endsWith(host)
        && linkHost[linkHost.size() - host.size() - 1] == u'.')
        return Match::subdomain;
    return Match::none;
}

QStringList DomainPattern::hostForms(const QUrl &url)
{
    QStringList forms;
    const QString host = withoutRoot(url.host());
    if (host.isEmpty())
        return forms;
    forms.append(TextCase::folded(host));
    const QString ascii = TextCase::folded(withoutRoot(url.host(QUrl::EncodeUnicode)));
    if (ascii != forms.first())
        forms.append(ascii);
    return forms;
}

#include "routing/Site.h"

#include <QRegularExpression>

#include <libpsl.h>

namespace {

// The newest of the list compiled into the library and the one the system keeps up to date,
// loaded once and kept for the whole run.
const psl_ctx_t *suffixes()
{
    static const psl_ctx_t *const list = psl_latest(nullptr);
    return list;
}

} // namespace

QString registrableDomain(const QString &host)
{
    QString name = host;
    if (name.endsWith(u'.'))
        name.chop(1);
    // An IPv6 address has colons; an IPv4 one is all digits and dots.
    static const QRegularExpression ipv4(QStringLiteral("^[0-9.]+$"));
    if (!name.contains(u'.') || name.contains(u':') || ipv4.match(name).hasMatch())
        return {};
    const psl_ctx_t *list = suffixes();
    if (!list)
        return {};
    const QByteArray lower = name.toLower().toUtf8();
    const char *domain = psl_registrable_domain(list, lower.constData());
    if (!domain)
        return {};
    // A suffix of the lower-case text: as many characters from the end of the host as given.
    const qsizetype characters = QString::fromUtf8(domain).size();
    return name.right(characters);
}

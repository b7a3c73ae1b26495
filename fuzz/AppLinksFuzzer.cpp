// Arbitrary links through the applications' forms, now and then with a user list read from the
// input too: a refused list says why, every form found is a link in its application's scheme,
// and one application gives one form at most.
#include "routing/AppLinks.h"
#include "routing/Link.h"

#include <QSet>

#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const AppLinks builtIn;
    // The first byte says whether a user list comes first, up to a NUL.
    if (size < 1)
        return 0;
    QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    std::optional<AppLinks> extended;
    if (data[0] & 1) {
        const qsizetype cut = rest.indexOf('\0');
        QString error;
        if (std::optional<AppLinkData> user = AppLinkData::fromJson(rest.left(cut < 0 ? rest.size() : cut), &error)) {
            AppLinkData combined = AppLinkData::builtIn();
            combined.append(*user);
            extended.emplace(combined);
        } else {
            require(!error.isEmpty());
        }
        rest = cut < 0 ? QByteArray() : rest.mid(cut + 1);
    }
    const AppLinks &links = extended ? *extended : builtIn;
    const std::optional<Link> link = Link::parse(QString::fromUtf8(rest));
    if (!link)
        return 0;
    QSet<QString> applications;
    for (const AppLinks::Form &form : links.formsOf(link->text)) {
        require(!applications.contains(form.application + u'\n' + form.scheme));
        applications.insert(form.application + u'\n' + form.scheme);
        require(form.link.startsWith(form.scheme + u':', Qt::CaseInsensitive));
        require(Link::parse(form.link).has_value());
    }
    return 0;
}

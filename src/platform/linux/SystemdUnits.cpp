/*
 * Turns the text of a cgroup file into an application id. idFromCgroup picks the lines that count,
 * cuts their paths into unit names and hands these to the given parser from the innermost
 * outwards. The parsers strip the unit type, split at plain separators and only then undo the
 * escapes, so an escaped dash inside an id never splits it. The pieces are views into the caller's
 * bytes, which must stay alive during the call, and no state is shared.
 */
#include "platform/linux/SystemdUnits.h"

#include "platform/linux/AppIDText.h"
#include "platform/linux/ByteViews.h"

namespace SystemdUnits {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Leaves `name` untouched when the suffix does not match, so calls can be chained to try one unit
// type after another.
bool cutSuffix(QByteArrayView &name, QByteArrayView suffix)
{
    if (!name.endsWith(suffix))
        return false;
    name.chop(suffix.size());
    return true;
}

std::optional<QString> idFromEscaped(QByteArrayView escaped)
{
    const std::optional<QByteArray> id = unescape(escaped);
    if (!id)
        return std::nullopt;
    return appIDFromBytes(*id);
}

} // namespace

std::optional<QByteArray> unescape(QByteArrayView escaped)
{
    QByteArray out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '\\') {
            out.append(escaped[i]);
            continue;
        }
        // Four bytes must be there from the backslash on: "\x2d" has its last at i + 3, while
        // "\x2" ends too early and gives nothing.
        if (i + 3 >= escaped.size() || escaped[i + 1] != 'x')
            return std::nullopt;
        const int high = hexValue(escaped[i + 2]), low = hexValue(escaped[i + 3]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For "\x2d" this is 2 * 16 + 13 = 45, the dash. The loop's own increment then steps over
        // the fourth byte.
        out.append(char(high * 16 + low));
        i += 3;
    }
    return out;
}

QByteArray escape(QByteArrayView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte above 127 would be negative and index before kHex. As
        // unsigned, 0xC3 gives 12 and 3, written "\xc3".
        const uchar c = uchar(text[i]);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == ':' || c == '_' || (c == '.' && i > 0);
        if (plain) {
            out.append(char(c));
        } else {
            out.append("\\x");
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 15]);
        }
    }
    return out;
}

std::optional<QString> appIDFromUnitName(QByteArrayView unit)
{
    if (!unit.startsWith("app-"))
        return std::nullopt;
    QByteArrayView stem = unit;
    enum class Kind { Service, Scope, Slice } kind;
    if (cutSuffix(stem, ".service"))
        kind = Kind::Service;
    else if (cutSuffix(stem, ".scope"))
        kind = Kind::Scope;
    else if (cutSuffix(stem, ".slice"))
        kind = Kind::Slice;
    else
        return std::nullopt;

    const qsizetype at = stem.indexOf('@');
    if (at >= 0) {
        // Only services are templates; the instance part is the launcher's random text.
        if (kind != Kind::Service)
            return std::nullopt;
        stem = stem.first(at);
    }
    QList<QByteArrayView> parts = splitView(stem, '-');
    // An empty piece, as in "app--x.scope", would shift the count that the switch relies on.
    for (QByteArrayView part : parts) {
        if (part.isEmpty())
            return std::nullopt;
    }
    // The marker goes only when an id is left before it: "app-foo-autostart.service" becomes app
    // and foo, while "app-autostart.service" keeps "autostart" as its id.
    if (kind == Kind::Service && at < 0 && parts.size() >= 3 && parts.last() == "autostart")
        parts.removeLast();

    // parts[0] is "app". With the random part mandatory for scopes, and the instance split off
    // services, the count alone tells whether a launcher name is there.
    switch (kind) {
    case Kind::Service:
        if (parts.size() == 2 || parts.size() == 3)
            return idFromEscaped(parts.last());
        break;
    case Kind::Slice:
        if (parts.size() == 2)
            return idFromEscaped(parts[1]);
        // Only the two-piece slice lacks a random part; longer ones are laid out like scopes.
        [[fallthrough]];
    case Kind::Scope:
        // The id stands just before the random part: "app-gnome-foo-12.scope" has four pieces and
        // takes index 2, "app-foo-12.scope" has three and takes index 1.
        if (parts.size() == 3 || parts.size() == 4)
            return idFromEscaped(parts[parts.size() - 2]);
        break;
    }
    return std::nullopt;
}

std::optional<QString> snapIDFromUnitName(QByteArrayView unit)
{
    if (!unit.startsWith("snap."))
        return std::nullopt;
    QByteArrayView stem = unit;
    if (cutSuffix(stem, ".scope")) {
        // snapd escapes the tag's own dashes, so the first plain one starts the UUID.
        const qsizetype dash = stem.indexOf('-');
        if (dash < 0)
            return std::nullopt;
        stem = stem.first(dash);
    } else if (!cutSuffix(stem, ".service")) {
        return std::nullopt;
    }
    // Hooks (snap.<snap>.hook.<hook>) have four parts and no desktop entry.
    const QList<QByteArrayView> parts = splitView(stem, '.');
    if (parts.size() != 3 || parts[1].isEmpty() || parts[2].isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> snap = unescape(parts[1]), app = unescape(parts[2]);
    if (!snap || !app)
        return std::nullopt;
    // Joined only after both halves are unescaped, since the desktop entry's id holds the plain
    // text.
    return appIDFromBytes(QByteArray(*snap + '_' + *app));
}

std::optional<QString> idFromCgroup(QByteArrayView cgroupFile, UnitParser parser)
{
    for (QByteArrayView line : splitView(cgroupFile, '\n')) {
        // hierarchy-id:controllers:path
        const qsizetype first = line.indexOf(':');
        if (first < 0)
            continue;
        // `second` counts from just after the first colon, so the path starts at first + second +
        // 2. In "0::/a" first is 1 and second 0, and the path starts at index 3.
        const qsizetype second = line.sliced(first + 1).indexOf(':');
        if (second < 0)
            continue;
        const QByteArrayView controllers = line.sliced(first + 1, second);
        // An empty controller list marks the unified hierarchy; lines of other controllers may
        // place the process elsewhere and are skipped.
        if (!controllers.isEmpty() && controllers != "name=systemd")
            continue;
        const QList<QByteArrayView> units = splitView(line.sliced(first + second + 2), '/');
        for (auto unit = units.crbegin(); unit != units.crend(); ++unit) {
            if (std::optional<QString> id = parser(*unit))
                return id;
        }
    }
    return std::nullopt;
}

} // namespace SystemdUnits

/*
 * Turns raw /proc bytes into pids, desktop file ids and start times by plain scanning, with no
 * file access and no shared state. Text that does not parse gives nullopt, not a partial value.
 * The environment readers build on one another: environValue finds an entry, launchedDesktopFile
 * accepts the path only when the pid entry matches, and launchedDesktopID reduces that path to an
 * id. Desktop file and Flatpak ids both pass through appIDFromBytes last.
 */
#include "platform/linux/ProcTexts.h"

#include "platform/linux/AppIDText.h"
#include "platform/linux/ByteViews.h"

#include <glib.h>

namespace ProcTexts {

namespace {
// Far above any pid_max the kernel allows (2^22).
constexpr qint64 kMaxPid = 1 << 30;
} // namespace

std::optional<qint64> parsePid(QByteArrayView text)
{
    // Ten digits, as many as kMaxPid has, keep the sum below far inside qint64, so it cannot
    // overflow before the range check.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value <= 0 || value > kMaxPid)
        return std::nullopt;
    return value;
}

std::optional<QByteArray> environValue(QByteArrayView environ, QByteArrayView name)
{
    for (QByteArrayView entry : splitView(environ, '\0')) {
        // The '=' must follow at once: GIO_LAUNCHED_DESKTOP_FILE would otherwise match the
        // GIO_LAUNCHED_DESKTOP_FILE_PID entry, which has '_' there. The size test comes first so
        // that the index stays in range; "NAME=" gives an empty value, not nullopt.
        if (entry.size() > name.size() && entry.startsWith(name) && entry[name.size()] == '=')
            return entry.sliced(name.size() + 1).toByteArray();
    }
    return std::nullopt;
}

std::optional<QByteArray> launchedDesktopFile(QByteArrayView environ, qint64 pid)
{
    const std::optional<QByteArray> launchedPid = environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    // A pid entry that does not parse is nullopt, which differs from every pid and so is refused
    // too.
    if (!launchedPid || parsePid(*launchedPid) != pid)
        return std::nullopt;
    return environValue(environ, "GIO_LAUNCHED_DESKTOP_FILE");
}

std::optional<QString> launchedDesktopID(QByteArrayView environ, qint64 pid)
{
    const std::optional<QByteArray> file = launchedDesktopFile(environ, pid);
    if (!file)
        return std::nullopt;
    return desktopFileID(*file);
}

std::optional<QString> desktopFileID(QByteArrayView path)
{
    static constexpr QByteArrayView kFolder = "/applications/";
    static constexpr QByteArrayView kSuffix = ".desktop";
    if (!path.endsWith(kSuffix))
        return std::nullopt;
    path.chop(kSuffix.size());
    // "/usr/share/applications/kde/foo.desktop" gives "kde-foo". Without the folder, a bare
    // "foo.desktop" finds no '/', and -1 + 1 takes the text from its start.
    const qsizetype folder = path.lastIndexOf(kFolder);
    QByteArray id;
    if (folder >= 0)
        id = path.sliced(folder + kFolder.size()).toByteArray().replace('/', '-');
    else
        id = path.sliced(path.lastIndexOf('/') + 1).toByteArray();
    return appIDFromBytes(id);
}

std::optional<QString> flatpakAppID(QByteArrayView flatpakInfo)
{
    g_autoptr(GKeyFile) keyFile = g_key_file_new();
    if (!g_key_file_load_from_data(keyFile, flatpakInfo.data(), gsize(flatpakInfo.size()),
                                   G_KEY_FILE_NONE, nullptr))
        return std::nullopt;
    g_autofree char *name = g_key_file_get_string(keyFile, "Application", "name", nullptr);
    if (!name)
        return std::nullopt;
    return appIDFromBytes(QByteArrayView(name));
}

std::optional<qint64> parentPid(QByteArrayView status)
{
    static constexpr QByteArrayView kKey = "PPid:";
    for (QByteArrayView line : splitView(status, '\n')) {
        // The first such line decides; a parent of 0 gives nullopt, because parsePid refuses zero.
        if (line.startsWith(kKey))
            return parsePid(line.sliced(kKey.size()).trimmed());
    }
    return std::nullopt;
}

std::optional<Stat> processStat(QByteArrayView stat)
{
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // After the name: state, ppid, then 17 fields up to the start time.
    constexpr int kParentField = 1;
    // Counted from 0 at the state, which is field 3 of the record, so index 19 is field 22.
    constexpr int kStartField = 19;
    Stat result;
    int field = -1;
    for (QByteArrayView word : splitView(stat.sliced(close + 1).trimmed(), ' ')) {
        ++field;
        if (field == kParentField) {
            // parsePid would refuse "0", yet here it is valid: parentPid keeps its 0 and the scan
            // goes on to the start time.
            if (word == "0")
                continue;
            const std::optional<qint64> parent = parsePid(word);
            if (!parent)
                return std::nullopt;
            result.parentPid = *parent;
        } else if (field == kStartField) {
            // Nineteen digits stay below 10^19, which quint64 holds.
            if (word.isEmpty() || word.size() > 19)
                return std::nullopt;
            for (char c : word) {
                if (c < '0' || c > '9')
                    return std::nullopt;
                result.startTime = result.startTime * 10 + quint64(c - '0');
            }
            return result;
        }
    }
    return std::nullopt;
}

} // namespace ProcTexts

// Arbitrary bytes as every record another process controls and Pathwick reads to name it: a
// cgroup file, a unit name, an environment block, a sandbox's .flatpak-info, a status file.
// Each reader returns a value or nothing, and every id it returns could name a desktop entry.
#include "platform/linux/ProcTexts.h"
#include "platform/linux/SystemdUnits.h"

#include <cstdlib>

namespace {

void checkID(const std::optional<QString> &id)
{
    if (!id)
        return;
    const QByteArray bytes = id->toUtf8();
    if (bytes.isEmpty() || bytes.size() > 255 || bytes.contains('/'))
        std::abort();
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            std::abort();
    }
}

void checkPid(std::optional<qint64> pid)
{
    if (pid && (*pid <= 0 || *pid > (qint64(1) << 30)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    checkID(SystemdUnits::idFromCgroup(bytes, SystemdUnits::appIDFromUnitName));
    checkID(SystemdUnits::idFromCgroup(bytes, SystemdUnits::snapIDFromUnitName));
    checkID(SystemdUnits::appIDFromUnitName(bytes));
    checkID(SystemdUnits::snapIDFromUnitName(bytes));
    if (const std::optional<QByteArray> plain = SystemdUnits::unescape(bytes); plain && plain->size() > bytes.size())
        std::abort();

    // The pid the block itself names, so that the matching path is reached as often as not.
    const std::optional<QByteArray> launchedPid = ProcTexts::environValue(bytes, "GIO_LAUNCHED_DESKTOP_FILE_PID");
    const std::optional<qint64> pid = launchedPid ? ProcTexts::parsePid(*launchedPid) : std::nullopt;
    checkPid(pid);
    if (launchedPid && !bytes.contains(QByteArray("GIO_LAUNCHED_DESKTOP_FILE_PID=" + *launchedPid)))
        std::abort();
    checkID(ProcTexts::launchedDesktopID(bytes, pid.value_or(1234)));
    checkID(ProcTexts::desktopFileID(bytes));

    checkID(ProcTexts::flatpakAppID(bytes));
    checkPid(ProcTexts::parentPid(bytes));
    checkPid(ProcTexts::parsePid(bytes));
    return 0;
}

// Arbitrary bytes as a stored arrangement of the chooser: decoding either fails cleanly or gives
// entries that encode and decode back to themselves, whose buttons never share a key and whose
// rearrangement can be stored again.
#include "routing/ChooserTargets.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QList<ChooserEntry>> entries = decodeChooserEntries(bytes, &error);
    if (!entries) {
        if (error.isEmpty())
            std::abort(); // a refusal must say why
        return 0;
    }
    const std::optional<QByteArray> again = encodeChooserEntries(*entries);
    if (again && decodeChooserEntries(*again) != entries)
        std::abort();
    // The browsers found: every other entry's, and one the arrangement does not name.
    QList<RuleTarget> found{{QStringLiteral("org.example.New")}};
    for (qsizetype i = 0; i < entries->size(); i += 2)
        found.append({entries->at(i).browserBundleID, entries->at(i).browserProfile});
    for (const QList<ChooserButton> &buttons : {arrangeChooser(found, entries), keyAskTargets(found, entries)}) {
        QSet<QString> keys;
        for (const ChooserButton &button : buttons) {
            if (!button.key.isEmpty() && (keys.contains(button.key) || !isChooserKey(button.key)))
                std::abort();
            keys.insert(button.key);
        }
    }
    QList<ChooserEntry> shown;
    for (const RuleTarget &target : found)
        shown.append({target.browserBundleID, target.browserProfile});
    if (again && !decodeChooserEntries(*encodeChooserEntries(rearrange(entries, shown))))
        std::abort();
    return 0;
}

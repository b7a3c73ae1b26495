// Arbitrary bytes as a rules document (an exported file, an administrator's managed file): the
// reader either names at least one problem and gives no document, or gives one that is written
// and read back to itself, the second writing byte for byte the first.
#include "routing/RulesDocument.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const DocumentReading reading = readRulesDocument(bytes);
    if (!reading.document) {
        if (!reading.hasErrors())
            std::abort(); // a refusal must say why
        for (const DocumentProblem &problem : reading.problems) {
            if (problem.what.isEmpty())
                std::abort();
        }
        return 0;
    }
    if (reading.hasErrors())
        std::abort();
    const std::optional<QByteArray> written = writeRulesDocument(*reading.document);
    if (!written)
        return 0; // a text UTF-8 cannot hold; JSON input never gives one, but refusing is right
    const DocumentReading again = readRulesDocument(*written);
    if (!again.document || *again.document != *reading.document || writeRulesDocument(*again.document) != written)
        std::abort();
    return 0;
}

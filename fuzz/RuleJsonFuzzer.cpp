// Arbitrary bytes as a stored rule list: decoding either fails cleanly or gives rules that
// encode and decode back to themselves.
#include "routing/Rule.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<QList<Rule>> rules = decodeRules(bytes, &error);
    if (!rules) {
        if (error.isEmpty())
            std::abort(); // a refusal must say why
        return 0;
    }
    if (const std::optional<QByteArray> again = encodeRules(*rules)) {
        if (decodeRules(*again) != rules)
            std::abort();
    }
    return 0;
}

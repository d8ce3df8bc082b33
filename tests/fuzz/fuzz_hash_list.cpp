// Any bytes as a hash list beside a set: the parser either skips a line or returns an entry
// with a whole digest and a name, and a list written from those entries parses back to them.
#include "engine/set/HashList.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const THashList list = ParseHashList(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const THashEntry& entry : list.entries)
        if (entry.digest.size() != 32 || entry.name.isEmpty())
            std::abort();
    if (list.entries.isEmpty())
        return 0;
    // The whole file's line is a comment, so only the pieces come back.
    const THashList again = ParseHashList(HashListContent(list.entries, list.entries.first()));
    if (again.malformedLines != 0 || again.entries.size() != list.entries.size())
        std::abort();
    for (qsizetype i = 0; i < list.entries.size(); ++i)
        if (again.entries[i].name != list.entries[i].name ||
            again.entries[i].digest != list.entries[i].digest)
            std::abort();
    return 0;
}

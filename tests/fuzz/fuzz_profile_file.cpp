// Any bytes as a profile file (the external language file, the placement file): reading and
// writing never crash, and a written value reads back.
#include "base/settings/VXIniFile.h"
#include "tests/fuzz/FuzzFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(data, size);
    const QString section = QStringLiteral("Language");
    (void)IniReadString(section, QStringLiteral("Name"), QStringLiteral("???"), FuzzFilePath());
    (void)IniReadInteger(section, QStringLiteral("101"), -1, FuzzFilePath());
    if (size > 0 && data[0] % 2 == 0) {
        const qint32 value = static_cast<qint32>(size) * 7919 - 100000;
        if (!IniWriteInteger(section, QStringLiteral("Width"), value, FuzzFilePath()))
            std::abort();
        if (IniReadInteger(section, QStringLiteral("Width"), value + 1, FuzzFilePath()) != value)
            std::abort();
    }
    return 0;
}

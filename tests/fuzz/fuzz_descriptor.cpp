// Any bytes as a descriptor: the reader either refuses them or returns names that are plain
// file names and a piece count a split can write, and whatever it accepts is written back and
// read again unchanged.
#include "base/files/FileError.h"
#include "engine/set/Descriptor.h"
#include "tests/fuzz/FuzzFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteFuzzFile(data, size);
    QString base, source;
    TFillChar fill = DefaultFillChar;
    quint32 checksum = 0;
    qint32 count = 0;
    TFileError error;
    if (!ReadDescriptor(FuzzFilePath(), base, source, fill, checksum, count, error))
        return 0;
    for (const QString& name : {base, source})
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
            name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
            std::abort();
    if (!IsValidFillChar(QByteArray(1, static_cast<char>(fill))) || count < 0 ||
        count > MaxPieceCount)
        std::abort();
    if (!WriteDescriptor(base, source, count, checksum, fill, FuzzFilePath(), error))
        std::abort();
    QString base2, source2;
    TFillChar fill2 = DefaultFillChar;
    quint32 checksum2 = 0;
    qint32 count2 = 0;
    if (!ReadDescriptor(FuzzFilePath(), base2, source2, fill2, checksum2, count2, error) ||
        base2 != base || source2 != source || fill2 != fill || checksum2 != checksum ||
        count2 != count)
        std::abort();
    return 0;
}

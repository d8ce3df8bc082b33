// Any bytes as the NAME.crc of a plain numbered set: the reader either refuses the set or
// rebuilds it under a plain file name taken byte for byte from the file, with a size that is
// not negative and no more pieces than are there.
#include "base/files/FileError.h"
#include "engine/set/Descriptor.h"
#include "engine/set/JoinSet.h"
#include "tests/fuzz/FuzzFile.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A folder of its own, so the set holds the .crc alone.
    static const QString folder = [] {
        const QString path = FuzzFilePath() + QStringLiteral(".d/");
        if (!QDir().mkpath(path))
            std::abort();
        return path;
    }();
    const QString crcPath = folder + QStringLiteral("x.crc");
    QFile file(crcPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    TJoinSet set;
    TFileError error;
    if (!ReadJoinSet(crcPath, set, error))
        return 0;
    if (set.kind != TSetKind::Numbered || !DescriptorNameProblem(set.outputName).isEmpty() ||
        (set.size && *set.size < 0) || set.pieceCount < 0 || set.pieceCount > 1)
        std::abort();
    // The name stands in the file as it is: a bad byte must not turn into another name.
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (set.outputName != QLatin1String("x") && !input.contains(set.outputName.toUtf8()))
        std::abort();
    return 0;
}

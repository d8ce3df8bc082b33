// Any names in a batch file: either refused, or CR LF lines (ten, or fifteen around a copy line
// in a code page of its own) where nothing of a name can end the quoted stretch it stands in,
// and every line but the copy line is ASCII.
#include "base/process/AppError.h"
#include "engine/scripts/BatchFile.h"

#include <QList>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t split = data[0] % size;
    const QString base =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(split));
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data + 1 + split),
                                             static_cast<qsizetype>(size - 1 - split));
    QByteArray content;
    try {
        content = BatchFileContent(base, source, data[0] % 5, '_');
    } catch (const EAppError&) {
        return 0;
    }
    const qsizetype lines = content.count("\r\n");
    if ((lines != 10 && lines != 15) || content.count('\n') != lines ||
        content.count('\r') != lines)
        std::abort();
    const qsizetype copyIndex = lines == 10 ? 7 : 10;
    const QList<QByteArray> contentLines = content.split('\n');
    for (qsizetype i = 0; i < lines; ++i) {
        const QByteArray& line = contentLines.at(i);
        if (i == copyIndex) {
            // Quotes only as the delimiters the writer puts around each name.
            if (!line.startsWith("copy /b  ") || line.count('"') != 2 * ((data[0] % 5) + 1))
                std::abort();
            continue;
        }
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 0x80)
                std::abort();
    }
    return 0;
}

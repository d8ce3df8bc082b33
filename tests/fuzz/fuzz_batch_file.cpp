// Any names in a batch file: either refused, or ten CR LF lines where nothing of a name can
// end the quoted stretch it stands in.
#include "base/AppError.h"
#include "engine/BatchFile.h"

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
    if (content.count("\r\n") != 10 || content.count('\n') != 10 || content.count('\r') != 10)
        std::abort();
    // Quotes only as the delimiters the writer puts around each name.
    const QByteArray copyLine = content.split('\n').at(7);
    if (copyLine.count('"') != 2 * ((data[0] % 5) + 1))
        std::abort();
    return 0;
}

#include "cli/CliOutput.h"

#include "base/text/Utf8Text.h"

void Print(FILE* stream, const QString& text) {
    const QByteArray bytes = ControlsShown(text).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

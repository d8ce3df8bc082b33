/*
 * Writes and reads a split set's descriptor: five CR LF lines holding the base name, the source
 * name, the piece count, the checksum and the fill character code. Both directions check the names
 * with DescriptorNameProblem, so a name that is written reads back as the same name. Reading
 * requires only the first three lines; the checksum and fill character change the caller's values
 * only when their lines are present.
 */
#include "engine/set/Descriptor.h"

#include "base/files/FileError.h"
#include "base/files/WholeFile.h"
#include "base/text/TextLines.h"
#include "base/text/Utf8Text.h"

#include <QList>
#include <limits>
#include <optional>

namespace {

// Leading blanks and a sign, then digits to the end of the line.
std::optional<qint64> ParseInteger(const QByteArray& line, qint64 min, qint64 max) {
    // Only digits may follow the sign. Any other character, including a trailing blank, rejects
    // the line, and so does a line with no digits such as "" or "-".
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    if (i == line.size())
        return std::nullopt;
    // Accumulate negatively so that the most negative value parses too.
    qint64 value = 0;
    for (; i < line.size(); ++i) {
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
        const int digit = line[i] - '0';
        // This check, made before the step, keeps value*10-digit at or above the minimum, since
        // going below it would overflow.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The most negative value has no positive counterpart, so "9223372036854775808" without a
        // minus is refused.
        if (value == std::numeric_limits<qint64>::min())
            return std::nullopt;
        value = -value;
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

bool InvalidFile(const QString& path, TFileError& error) {
    error = TFileError::Problem(QStringLiteral("Invalid File: ") + path);
    return false;
}
} // namespace

QString DescriptorNameProblem(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("The name \"%1\" is not a file name.").arg(name);
    if (name.contains(QLatin1Char('/')) || name.contains(QChar(0)))
        return QStringLiteral("The name \"%1\" holds a folder separator or a NUL character.")
            .arg(name);
    if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
        return QStringLiteral("The name \"%1\" holds a line break, which a descriptor file "
                              "cannot store.")
            .arg(name);
    return {};
}

bool WriteDescriptor(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                     quint32 checksum, TFillChar fillChar, const QString& path, TFileError& error) {
    for (const QString& name : {baseName, sourceName})
        if (const QString problem = DescriptorNameProblem(name); !problem.isEmpty()) {
            error = TFileError::Problem(problem);
            return false;
        }
    QByteArray data;
    data += baseName.toUtf8() + "\r\n";
    data += sourceName.toUtf8() + "\r\n";
    data += QByteArray::number(pieceCount) + "\r\n";
    // The checksum is stored as a signed 32-bit number, so 0xFFFFFFFF is written as -1; reading
    // takes the low 32 bits back.
    data += QByteArray::number(static_cast<qint32>(checksum)) + "\r\n";
    data += QByteArray::number(fillChar) + "\r\n";
    return WriteWholeFile(path, data, error);
}

bool ReadDescriptor(const QString& path, QString& baseName, QString& sourceName,
                    TFillChar& fillChar, quint32& checksum, qint32& pieceCount, TFileError& error) {
    QByteArray data;
    if (!ReadFileHead(path, MaxDescriptorBytes, data, error))
        return false;
    // Anything larger than MaxDescriptorBytes is refused as not a descriptor.
    if (data.size() > MaxDescriptorBytes)
        return InvalidFile(path, error);
    const QList<QByteArray> lines = SplitTextLines(data);
    if (lines.size() < 3)
        return InvalidFile(path, error);
    // Names that are not UTF-8 would be read as other names: the pieces of another set.
    QString base, source;
    if (!DecodeUtf8(lines[0], base) || !DecodeUtf8(lines[1], source) ||
        !DescriptorNameProblem(base).isEmpty() || !DescriptorNameProblem(source).isEmpty())
        return InvalidFile(path, error);
    // A count no split writes: a negative one would join nothing and report success, a huge one
    // would look for pieces for hours.
    const auto count = ParseInteger(lines[2], 0, MaxPieceCount);
    if (!count)
        return InvalidFile(path, error);
    // The outputs are assigned only after every required line has passed, so a refused file leaves
    // them untouched.
    baseName = base;
    sourceName = source;
    pieceCount = static_cast<qint32>(*count);
    if (lines.size() > 3) {
        const auto stored = ParseInteger(lines[3], std::numeric_limits<qint64>::min(),
                                         std::numeric_limits<qint64>::max());
        // Any 64-bit value is accepted and cut to its low 32 bits, so "-1" gives 0xFFFFFFFF; an
        // unparsable line gives 0.
        checksum = stored ? static_cast<quint32>(static_cast<quint64>(*stored)) : 0;
    }
    if (lines.size() > 4) {
        const auto code = ParseInteger(lines[4], std::numeric_limits<qint32>::min(),
                                       std::numeric_limits<qint32>::max());
        // Codes outside 33 to 255, unparsable codes and codes IsValidFillChar rejects all fall
        // back to DefaultFillChar; without a fifth line the caller's value stays.
        fillChar = DefaultFillChar;
        if (code && *code >= 33 && *code <= 255) {
            const char candidate = static_cast<char>(*code);
            if (IsValidFillChar(QByteArray(1, candidate)))
                fillChar = static_cast<TFillChar>(*code);
        }
    }
    return true;
}

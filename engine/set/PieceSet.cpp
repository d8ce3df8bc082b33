/*
 * Names and sizes the pieces of a split. It covers the base name, number extensions padded with
 * the fill character, the check of a fill character and its reading from a setting, and the
 * arithmetic between file size, piece size and piece count.
 */
#include "engine/set/PieceSet.h"

#include "base/files/FilePaths.h"
#include "base/text/AnsiCodePage.h"

QString PieceBaseName(const QString& sourcePath) {
    QString name = FileNameOf(sourcePath);
    name.remove(QLatin1Char('.'));
    return name;
}

QString PieceExtension(qint32 pieceNumber, TFillChar fillChar) {
    QString extension = QLatin1Char('.') + QString::number(pieceNumber);
    const QChar fill = AnsiCharToUnicode(fillChar);
    // The length includes the dot: ".7" gets two fill characters, ".42" one, and ".100" or longer
    // none.
    if (extension.size() == 2)
        extension += QString(2, fill);
    else if (extension.size() == 3)
        extension += fill;
    return extension;
}

bool IsValidFillChar(const QByteArray& candidate) {
    if (candidate.size() != 1)
        return false;
    const auto code = static_cast<unsigned char>(candidate[0]);
    if (code < 33)
        return false;
    static const QByteArray forbidden = QByteArrayLiteral("\"*/0123456789:<>?\\|");
    return !forbidden.contains(static_cast<char>(code));
}

TFillChar FillCharFromSetting(const QString& setting) {
    const QByteArray ansi = ToAnsi(setting);
    return IsValidFillChar(ansi) ? static_cast<TFillChar>(ansi[0]) : DefaultFillChar;
}

QString FillCharText(TFillChar fillChar) {
    return QString(AnsiCharToUnicode(fillChar));
}

qint64 PieceCountFor(qint64 fileSize, qint64 pieceSize) {
    if (pieceSize <= 0 || fileSize <= 0)
        return 0;
    // Rounds up: 10 bytes in 3-byte pieces make 3 + 1 = 4.
    return fileSize / pieceSize + (fileSize % pieceSize != 0 ? 1 : 0);
}

qint64 PieceSizeForCount(qint64 fileSize, qint64 count) {
    if (count < 1 || fileSize < count)
        return 0;
    // Larger pieces only make fewer of them, so the smallest size of at most `count` pieces
    // is the one that can make exactly that many.
    const qint64 size = fileSize / count + (fileSize % count != 0 ? 1 : 0);
    // For 10 bytes in 4 pieces the size is 3, which makes 4 pieces, so 3 is returned.
    return PieceCountFor(fileSize, size) == count ? size : 0;
}

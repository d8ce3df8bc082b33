/*
 * Builds and writes a Windows batch script that rejoins split pieces into the source file with one
 * "copy /b" command. BatchFileContent quotes every name through QuotedForBatch, lays out a banner
 * and the copy line, and encodes each line with ToAnsi followed by CR LF. WriteBatchFile stores
 * that content and turns a write failure into EAppError.
 */
#include "engine/BatchFile.h"

#include "base/AnsiCodePage.h"
#include "base/AppError.h"
#include "base/WholeFile.h"

#include <QStringList>

namespace {
// Inside double quotes the interpreter still expands "%" (doubled, it stands for itself) and
// ends the quoted stretch at a double quote or the line's end, which no escape prevents.
QString QuotedForBatch(const QString& name) {
    // A double quote or line break would end the quoted stretch early with no escape to prevent
    // it, so such a name is refused with EAppError.
    if (name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\r')) ||
        name.contains(QLatin1Char('\n')))
        throw EAppError(
            QStringLiteral("The name \"%1\" cannot be written to a batch file.").arg(name));
    QString escaped = name;
    // Example: 100%.bin is written as "100%%.bin", which the interpreter reads back as 100%.bin.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
} // namespace

QString MakerWebAddress() {
    return QStringLiteral(TESSALOOM_MAKER_URL);
}

QByteArray BatchFileContent(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                            TFillChar fillChar) {
    const QString quotedSource = QuotedForBatch(sourceName);
    QStringList pieces;
    for (qint32 i = 1; i <= pieceCount; ++i)
        pieces << QuotedForBatch(baseName + PieceExtension(i, fillChar));
    const QString stars = QStringLiteral("ECHO ") + QString(27, QLatin1Char('*'));
    const QStringList lines = {
        QStringLiteral("ECHO OFF"),
        QStringLiteral("cls"),
        stars,
        QStringLiteral("ECHO          TESSALOOM"),
        QStringLiteral("ECHO ") + QString(27, QLatin1Char('-')),
        QStringLiteral("ECHO  ") + MakerWebAddress(),
        stars,
        QStringLiteral("copy /b  ") + pieces.join(QStringLiteral(" + ")) + QLatin1Char(' ') +
            quotedSource,
        QStringLiteral(" "),
        QStringLiteral("Pause"),
    };
    QByteArray content;
    for (const QString& line : lines)
        content += ToAnsi(line) + "\r\n";
    return content;
}

bool WriteBatchFile(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                    TFillChar fillChar, const QString& path) {
    // Every failure leaves by exception, so a return always means true.
    if (TFileError error;
        !WriteWholeFile(path, BatchFileContent(baseName, sourceName, pieceCount, fillChar), error))
        throw EAppError(error);
    return true;
}

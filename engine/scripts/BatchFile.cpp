#include "engine/scripts/BatchFile.h"

#include "base/files/FileError.h"
#include "base/files/WholeFile.h"
#include "base/text/AnsiCodePage.h"
#include "base/text/CodePage850.h"

#include <QStringList>

namespace {
// Inside double quotes the interpreter still expands "%" (doubled, it stands for itself) and
// ends the quoted stretch at a double quote or the line's end, which no escape prevents.
bool Unquotable(const QString& name) {
    return name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\r')) ||
           name.contains(QLatin1Char('\n'));
}

QString QuotedForBatch(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool IsAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The interpreter decodes each line in the console's code page at the moment it reads it, and
// that page is the OEM one (437, 850, 866, ...), not the ANSI page. So copy lines with other
// than ASCII switch the page for themselves: 850 holds every Latin-1 name and works on every
// Windows; UTF-8 holds any name. The page in force before is read back from "chcp" (whose
// message is localized, and in some languages ends with a full stop: "Aktive Codepage:
// 850.") and restored, so the console the user ran it from is left as it was.
QList<QByteArray> CopyLinesInOwnCodePage(const QStringList& copyLines) {
    QList<QByteArray> encoded;
    if (IsAscii(copyLines.join(QString()))) {
        for (const QString& line : copyLines)
            encoded << line.toLatin1();
        return encoded;
    }
    const bool western = ToCodePage850(copyLines.join(QString())).has_value();
    for (const QString& line : copyLines)
        encoded << (western ? *ToCodePage850(line) : line.toUtf8());
    return QList<QByteArray>{
               "setlocal",
               "for /f \"tokens=2 delims=:.\" %%p in ('chcp') do set \"TessaloomCodePage=%%p\"",
               western ? QByteArray("chcp 850 >nul") : QByteArray("chcp 65001 >nul"),
           } +
           encoded + QList<QByteArray>{"chcp %TessaloomCodePage% >nul", "endlocal"};
}

// The interpreter refuses a line longer than this many characters ("The input line is too
// long."), which a few hundred pieces reach: their copy then takes several lines, each after
// the first appending its pieces to the file the ones before made.
constexpr qsizetype kMostLineChars = 8191;

QStringList CopyLines(const QStringList& quotedPieces, const QString& quotedSource) {
    const QString command = QStringLiteral("copy /b  ");
    const QString plus = QStringLiteral(" + ");
    QStringList lines;
    QString line = command;
    bool first = true; // nothing on the line to join to yet
    for (const QString& piece : quotedPieces) {
        if (!first &&
            line.size() + plus.size() + piece.size() + 1 + quotedSource.size() > kMostLineChars) {
            lines << line + QLatin1Char(' ') + quotedSource;
            line = command + quotedSource;
        }
        line += (first ? QString() : plus) + piece;
        first = false;
    }
    lines << line + QLatin1Char(' ') + quotedSource;
    return lines;
}
} // namespace

QString MakerWebAddress() {
    return QStringLiteral(TESSALOOM_MAKER_URL);
}

QString BatchNameProblem(const QString& baseName, const QString& sourceName) {
    // The piece names add only a number and the fill character to the base name.
    for (const QString& name : {sourceName, baseName})
        if (Unquotable(name))
            return QStringLiteral("The name \"%1\" cannot be written to a batch file.").arg(name);
    return {};
}

QByteArray BatchFileContent(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                            TFillChar fillChar) {
    const QString quotedSource = QuotedForBatch(sourceName);
    QStringList pieces;
    for (qint32 i = 1; i <= pieceCount; ++i)
        pieces << QuotedForBatch(baseName + PieceExtension(i, fillChar));
    const QByteArray stars = "ECHO " + QByteArray(27, '*');
    QList<QByteArray> lines = {
        "ECHO OFF",
        "cls",
        stars,
        "ECHO          TESSALOOM",
        "ECHO " + QByteArray(27, '-'),
        "ECHO  " + ToAnsi(MakerWebAddress()),
        stars,
    };
    lines += CopyLinesInOwnCodePage(CopyLines(pieces, quotedSource));
    lines += {" ", "Pause"};
    QByteArray content;
    for (const QByteArray& line : lines)
        content += line + "\r\n";
    return content;
}

bool WriteBatchFile(const QString& baseName, const QString& sourceName, qint32 pieceCount,
                    TFillChar fillChar, const QString& path, TFileError& error) {
    if (const QString problem = BatchNameProblem(baseName, sourceName); !problem.isEmpty()) {
        error = TFileError::Problem(problem);
        return false;
    }
    return WriteWholeFile(path, BatchFileContent(baseName, sourceName, pieceCount, fillChar),
                          error);
}

#pragma once

#include <QByteArray>
#include <QString>

// One 8-bit (Windows-1252) character that pads piece numbers in piece extensions.
using TFillChar = unsigned char;
constexpr TFillChar DefaultFillChar = '_';

// The most pieces a split writes; the start action refuses to make more.
constexpr qint32 MaxPieceCount = 999;

// The descriptor's extension, also the file type the program registers.
inline const QString DescriptorExtension = QStringLiteral(".qvx");

// The content of one descriptor file.
struct PieceSetDescriptor {
    QString BaseName;   // source name without folder and without any "."
    QString SourceName; // source name without folder
    qint32 PieceCount = 0;
    quint32 Checksum = 0; // CRC-32 of the source, 0 for none
    TFillChar FillChar = DefaultFillChar;
};

// The file name of `sourcePath` with every "." removed: "movie.avi" -> "movieavi".
QString PieceBaseName(const QString& sourcePath);

// ".1__", ".10_", ".100", ".1000" for fill character "_".
QString PieceExtension(qint32 pieceNumber, TFillChar fillChar);

// Exactly one character of code 33 or more that is not a digit and none of " * / : < > ? \ |.
bool IsValidFillChar(const QByteArray& candidate);
// The fill character a split uses for a setting's text: the text in the 8-bit code page when
// valid, "_" otherwise.
TFillChar FillCharFromSetting(const QString& setting);
// The fill character as text, for file names.
QString FillCharText(TFillChar fillChar);

// The number of pieces of `pieceSize` bytes a file of `fileSize` bytes makes; 0 for a piece
// size of 0 or less.
qint64 PieceCountFor(qint64 fileSize, qint64 pieceSize);

// The piece size that cuts a file of `fileSize` bytes into exactly `count` pieces of one size
// (the last may be shorter): the smallest that does. 0 when no size does, as for fewer bytes
// than pieces or 10 bytes in 6 pieces (2-byte pieces make 5, 1-byte pieces 10).
qint64 PieceSizeForCount(qint64 fileSize, qint64 count);

#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A program version: four unsigned 16-bit numbers, "4.4.0.8" in text.
struct TBuildInfo {
    quint16 Major = 0;
    quint16 Minor = 0;
    quint16 Release = 0;
    quint16 Build = 0;

    friend bool operator==(const TBuildInfo&, const TBuildInfo&) = default;
};

// The four numbers joined by "."; empty for 0.0.0.0, which stands for "no version".
QString VersionToText(const TBuildInfo& version);

// 1 when `other` is newer than `current`, -1 when older, 0 when equal. Fields compare as
// numbers in the order Major, Minor, Release, Build, so 4.10 is newer than 4.4.
int CompareVersions(const TBuildInfo& current, const TBuildInfo& other);

// Reads the first line of a version file into `version`. A number counts only when a "."
// follows it, apart from the fourth, which takes the rest of the line: "4.4.0.9" gives
// 4.4.0.9, "4.5" sets Major only, "4.4.0.9.1" gives Build 0. A part that is not plain
// decimal digits (a blank too) counts as 0. Fields the text does not reach keep their value.
void ParseVersionText(const QByteArray& text, TBuildInfo& version);

// What a version file says: the version on its first line and the notes on the lines after it,
// each ended by CR LF.
struct TVersionFile {
    TBuildInfo Version;
    QByteArray Rest;
};
// Lines end at CR LF, a lone CR or a lone LF; a NUL byte ends the text.
TVersionFile ParseVersionFile(const QByteArray& body);

#pragma once

// Copies of the running test program with its version note changed, for tests of the version
// read from a program file. Header-only, so each test program builds it in. The test program
// must link tessaloom_version_note.

#include "tests/support/TestEnvironment.h"
#include "update/BuildInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

// The note as the linker put it: name size 10, content size 8, type 1, "Tessaloom" padded.
inline const QByteArray& VersionNoteHead() {
    static const QByteArray head =
        QByteArray("\x0a\0\0\0\x08\0\0\0\x01\0\0\0", 12) + QByteArray("Tessaloom\0\0\0", 12);
    return head;
}

// A copy of this program whose note holds `version`, or, with `removeNote`, whose note belongs
// to another owner and so does not count.
inline QString ProgramWithVersion(const TBuildInfo& version, bool removeNote = false) {
    QByteArray program = ReadTestFile(QCoreApplication::applicationFilePath());
    const qsizetype at = program.indexOf(VersionNoteHead());
    if (at < 0 || program.indexOf(VersionNoteHead(), at + 1) >= 0)
        qFatal("the test program carries no single version note");
    if (removeNote) {
        program[at + 12 + 8] = 'n'; // "Tessaloon"
    } else {
        const quint16 numbers[] = {version.Major, version.Minor, version.Release, version.Build};
        for (int i = 0; i < 4; ++i) {
            program[at + 24 + 2 * i] = char(numbers[i] & 0xFF);
            program[at + 24 + 2 * i + 1] = char(numbers[i] >> 8);
        }
    }
    const QString path =
        TestEnvironment().NewFolder(QStringLiteral("program")) + QStringLiteral("tessaloom");
    WriteTestFile(path, program);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// The version the top CMakeLists.txt gives the project, as the build writes it into the note.
inline TBuildInfo ProjectVersion() {
    const QString top = QStringLiteral(TESSALOOM_SOURCE_DIR "/CMakeLists.txt");
    const QRegularExpression pattern(QStringLiteral("project\\(\\w+ VERSION ([0-9.]+)"));
    const QString text = QString::fromUtf8(ReadTestFile(top));
    QStringList parts = pattern.match(text).captured(1).split(u'.');
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return TBuildInfo{parts[0].toUShort(), parts[1].toUShort(), parts[2].toUShort(),
                      parts[3].toUShort()};
}

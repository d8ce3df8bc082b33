/*
 * Gives each fuzzing process one scratch file, named by its process id, which WriteFuzzFile
 * truncates and refills before a target reads it through FuzzFilePath.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <unistd.h>

// One scratch file per fuzzing process, rewritten for every input.
inline const QString& FuzzFilePath() {
    // Computed once per process, in TMPDIR when that is set, else in /tmp.
    static const QString path = [] {
        const char* dir = std::getenv("TMPDIR");
        return QString::fromLocal8Bit(dir ? dir : "/tmp") +
               QStringLiteral("/tessaloom-fuzz-%1.dat").arg(::getpid());
    }();
    return path;
}

inline void WriteFuzzFile(const uint8_t* data, size_t size) {
    QFile file(FuzzFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

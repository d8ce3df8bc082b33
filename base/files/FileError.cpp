/*
 * Builds TFileError values from an errno with the system's text, from that text behind an action
 * and a path, or from a caller's own text with code 0.
 */
#include "base/files/FileError.h"

#include <cstring>

TFileError TFileError::System(int code) {
    return {code, SystemErrorText(code)};
}

TFileError TFileError::OnFile(const QString& what, const QString& path, int code) {
    return {code, what + QLatin1Char(' ') + path + QStringLiteral(": ") + SystemErrorText(code)};
}

TFileError TFileError::Problem(const QString& text) {
    return {0, text};
}

QString SystemErrorText(int errorCode) {
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

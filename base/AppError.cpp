/*
 * Turns errno values into the system's text and throws them as EAppError, for example "Cannot open
 * /tmp/a: No such file or directory".
 */
#include "base/AppError.h"

#include <cstring>

QString SystemErrorText(int errorCode) {
    return QString::fromLocal8Bit(std::strerror(errorCode));
}

void RaiseFileError(const QString& what, const QString& path, int errorCode) {
    throw EAppError(what + QLatin1Char(' ') + path + QStringLiteral(": ") +
                        SystemErrorText(errorCode),
                    errorCode);
}

#pragma once

#include "base/files/FileError.h"

#include <QString>
#include <exception>

// A failure no step of the engine handles, raised to the front end, which shows it with the
// default error display (ShowDefaultError). It carries the text the user sees and the system
// error code behind it (0 when there is none).
class EAppError : public std::exception {
public:
    explicit EAppError(QString text, int errorCode = 0)
        : text_(std::move(text)), errorCode_(errorCode), utf8_(text_.toUtf8()) {}
    explicit EAppError(const TFileError& error) : EAppError(error.text, error.code) {}
    const QString& Text() const { return text_; }
    int ErrorCode() const { return errorCode_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    int errorCode_;
    QByteArray utf8_;
};

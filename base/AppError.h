#pragma once

#include <QString>
#include <exception>

// An error raised to the caller, carrying the text the user sees and the system error code
// behind it (0 when there is none).
class EAppError : public std::exception {
public:
    explicit EAppError(QString text, int errorCode = 0)
        : text_(std::move(text)), errorCode_(errorCode), utf8_(text_.toUtf8()) {}
    const QString& Text() const { return text_; }
    int ErrorCode() const { return errorCode_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    int errorCode_;
    QByteArray utf8_;
};

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int errorCode);

// Raises EAppError naming `path` with the system's reason for `errorCode`.
[[noreturn]] void RaiseFileError(const QString& what, const QString& path, int errorCode);

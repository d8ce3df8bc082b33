#pragma once

#include <QString>

// Why a step on a file failed. base/ and engine/ report failures one way: a function that can
// fail returns bool (true when it did its work) and on false has filled the TFileError its
// caller handed it; what it computes comes back through out-parameters. The caller decides
// whether and how the user hears of it.
struct TFileError {
    // The system's error number behind the failure; 0 when the system did not refuse (a
    // malformed file, a name that cannot be stored).
    int code = 0;
    // What the user reads when the caller shows the failure as it stands: the system's text,
    // or a sentence naming the file.
    QString text;

    // The failure the system reported as `code`, in the system's words.
    static TFileError System(int code);
    // The failure the system reported as `code` for `path`: "<what> <path>: <system's words>"
    // ("Cannot write file /a/b: No space left on device").
    static TFileError OnFile(const QString& what, const QString& path, int code);
    // A failure the system did not report, told as `text`.
    static TFileError Problem(const QString& text);
};

// The system's text for an errno value ("No space left on device").
QString SystemErrorText(int errorCode);

#pragma once

#include "update/DlArgs.h"

#include <QDateTime>
#include <QString>

// The texts a download request is built from: the URL's parts, the query string of a GET and
// the multipart body of a POST.

// A URL written without a scheme: the host is the text before the first "/" (the whole URL
// when there is none), the object path the rest from that "/" on ("/" when there is none).
// The host may carry a port ("example.org:8080").
struct TUrlParts {
    QString Host;
    QString ObjectPath;
};
TUrlParts SplitUrl(const QString& url);

// `text` as it travels inside a query string: its UTF-8 bytes, each one that is not a letter,
// digit, "-", ".", "_" or "~" written as "%XX". So "&", "=" and "#" in a name or value stay
// part of it instead of splitting the query.
QString EscapeQueryText(const QString& text);

// "?" and the pairs Name=Value joined by "&", both parts escaped; empty without arguments.
// An empty name or value still gives its pair with the "=".
QString QueryString(const TDlArgs& args);

// An object path made safe for the request line: blanks, control characters, characters that
// may not stand in a URL and everything beyond ASCII are percent-escaped (UTF-8); escapes
// already there and the reserved characters stay as they are.
QString EscapeObjectPath(const QString& path);

// "----Boundary_" with the whole days since 30 December 1899 and a millionth-of-a-day count of
// the time of day, each as upper-case hexadecimal of at least 8 digits, joined by ".".
QString MakeBoundary(const QDateTime& localNow);

// The multipart/form-data body: per argument the delimiter, the part's headers (a file part
// names its file and says its content is base64), a blank line and the value; then the close
// delimiter. Empty without arguments. Texts are inserted as they stand.
QString MultipartBody(const TDlArgs& args, const QString& boundary);

/*
 * Builds the text pieces of an HTTP request by hand. It splits a scheme-less URL and
 * percent-escapes query pairs and paths byte by byte over their UTF-8 form. It also assembles a
 * multipart/form-data body around a boundary made from the clock. Query text and paths share
 * PercentEscape and differ only in which bytes must be escaped.
 */
#include "update/HttpRequestText.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QChar Quote = u'"';

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Characters that never stand unescaped in a URL's path or query.
bool IsUnsafeInPath(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // '%' is not listed, so escapes already in the path pass through unchanged, as do reserved
    // characters such as '/', '?' and '&'.
    return byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' ||
           c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
}

template <typename Escape> QString PercentEscape(const QString& text, Escape mustEscape) {
    static const char hex[] = "0123456789ABCDEF";
    QString escaped;
    // Works on UTF-8 bytes, so one non-ASCII character becomes several escapes: 'é' gives
    // '%C3%A9'.
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (mustEscape(c)) {
            escaped += u'%';
            escaped += QLatin1Char(hex[byte >> 4]);
            escaped += QLatin1Char(hex[byte & 0xF]);
        } else {
            escaped += QLatin1Char(c);
        }
    }
    return escaped;
}
} // namespace

TUrlParts SplitUrl(const QString& url) {
    const qsizetype slash = url.indexOf(u'/');
    if (slash < 0)
        return {url, QStringLiteral("/")};
    return {slash == 0 ? url : url.left(slash), url.mid(slash)};
}

QString EscapeQueryText(const QString& text) {
    return PercentEscape(text, [](char c) { return !IsUnreserved(c); });
}

QString QueryString(const TDlArgs& args) {
    QString query;
    for (const TDlArg& arg : args) {
        if (!query.isEmpty())
            query += u'&';
        // Pairs keep the order the arguments were added: a = 'x y' and an empty b give
        // '?a=x%20y&b='.
        query += EscapeQueryText(arg.Name) + u'=' + EscapeQueryText(arg.Value);
    }
    return query.isEmpty() ? query : u'?' + query;
}

QString EscapeObjectPath(const QString& path) {
    return PercentEscape(path, IsUnsafeInPath);
}

QString MakeBoundary(const QDateTime& localNow) {
    static const QDate dayZero(1899, 12, 30);
    const qint64 days = dayZero.daysTo(localNow.date());
    // The time of day as millionths of a day: noon is 43,200,000 ms, times 1,000,000 over
    // 86,400,000, which is 500000, written 0007A120.
    const qint64 millionths = qint64(localNow.time().msecsSinceStartOfDay()) * 1000000 / 86400000;
    const auto hex8 = [](qint64 n) {
        return QStringLiteral("%1").arg(n, 8, 16, QLatin1Char('0')).toUpper();
    };
    return QStringLiteral("----Boundary_") + hex8(days) + u'.' + hex8(millionths);
}

QString MultipartBody(const TDlArgs& args, const QString& boundary) {
    QString body;
    for (const TDlArg& arg : args) {
        body += QStringLiteral("--") + boundary + CrLf;
        body += QStringLiteral("Content-Disposition: form-data; name=") + Quote + arg.Name + Quote;
        // Only a part with a FileName gets the filename, content type and base64 headers; the
        // value itself is inserted as given.
        if (!arg.FileName.isEmpty())
            body += QStringLiteral("; filename=") + Quote + arg.FileName + Quote + CrLf +
                    QStringLiteral("Content-Type: application/octet-stream") + CrLf +
                    QStringLiteral("Content-Transfer-Encoding: base64");
        body += CrLf + CrLf + arg.Value + CrLf;
    }
    // The close delimiter follows only when some part was written, so no arguments give an empty
    // body.
    if (!body.isEmpty())
        body += QStringLiteral("--") + boundary + QStringLiteral("--");
    return body;
}

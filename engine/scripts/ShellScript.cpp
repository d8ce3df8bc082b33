/*
 * Builds the text of a POSIX sh script that joins a set's pieces with cat, checking the pieces
 * beforehand and the result's size afterwards. The only parts that vary are the piece count, the
 * target name, the size, the hash list name and the piece list, and every name passes through
 * Quoted before it enters the script.
 */
#include "engine/scripts/ShellScript.h"

namespace {
// Inside single quotes the shell takes every byte as it is; a single quote itself ends the
// quoted stretch, stands escaped, and starts the next one.
QByteArray Quoted(const QString& name) {
    // The name goes in as its UTF-8 bytes, and each quote in it becomes '\'' so that it's turns
    // into 'it'\''s'.
    QByteArray quoted = name.toUtf8();
    quoted.replace("'", "'\\''");
    return "'" + quoted + "'";
}
} // namespace

QByteArray ShellScriptContent(const QString& outputName, const QStringList& pieceNames, qint64 size,
                              const QString& hashListName) {
    QByteArray pieces;
    // Each piece sits on its own backslash-continued line of `set --`, so the script's positional
    // parameters hold the pieces in order for cat.
    for (const QString& name : pieceNames)
        pieces += " \\\n    " + Quoted(name);
    // When the script is called by a path, it moves into that folder; a relative folder gets "./"
    // in front, so it is neither taken as an option nor searched in CDPATH. The target is created
    // under noclobber, so an existing name is never overwritten, and $((written)) turns wc's
    // output, which may carry blanks, into a bare number before the size comparison.
    return "#!/bin/sh\n"
           "# Rebuilds the file of this set from its " +
           QByteArray::number(pieceNames.size()) +
           " pieces, in this folder. Written by Tessaloom.\n"
           "unset CDPATH\n"
           "case $0 in\n"
           "*/*)\n"
           "    here=${0%/*}\n"
           "    case $here in\n"
           "    '') here=/ ;;\n"
           "    /*) ;;\n"
           "    *) here=./$here ;;\n"
           "    esac\n"
           "    cd \"$here\" || exit 1 ;;\n"
           "esac\n"
           "target=" +
           Quoted(outputName) +
           "\n"
           "size=" +
           QByteArray::number(size) +
           "\n"
           "list=" +
           Quoted(hashListName) +
           "\n"
           "set --" +
           pieces +
           "\n"
           "for piece do\n"
           "    if [ ! -f \"$piece\" ]; then\n"
           "        printf 'Missing piece: %s\\n' \"$piece\" >&2\n"
           "        exit 1\n"
           "    fi\n"
           "done\n"
           "if [ -e \"$target\" ] || [ -L \"$target\" ]; then\n"
           "    printf '%s exists already; move it away first.\\n' \"$target\" >&2\n"
           "    exit 1\n"
           "fi\n"
           "if [ -f \"$list\" ]; then\n"
           "    if command -v sha256sum >/dev/null 2>&1; then\n"
           "        sha256sum -c \"./$list\" || exit 1\n"
           "    elif command -v shasum >/dev/null 2>&1; then\n"
           "        shasum -a 256 -c \"./$list\" || exit 1\n"
           "    else\n"
           "        printf 'Neither sha256sum nor shasum is here: the pieces are not checked.\\n' "
           ">&2\n"
           "    fi\n"
           "fi\n"
           "# The file is created only where nothing is (noclobber); from then on it is ours to\n"
           "# remove when the join fails.\n"
           "set -C\n"
           ": >\"$target\" || exit 1\n"
           "if ! cat -- \"$@\" >>\"$target\"; then\n"
           "    rm -f -- \"$target\"\n"
           "    exit 1\n"
           "fi\n"
           "written=$(wc -c <\"$target\")\n"
           "if [ \"$((written))\" != \"$size\" ]; then\n"
           "    printf '%s holds %s bytes, not %s.\\n' \"$target\" \"$((written))\" \"$size\" >&2\n"
           "    rm -f -- \"$target\"\n"
           "    exit 1\n"
           "fi\n"
           "printf '%s rebuilt.\\n' \"$target\"\n";
}

#pragma once

#include <QStringList>
#include <optional>

// The options of every command, as parsed from its arguments.
struct TOptions {
    QStringList positional;
    std::optional<qint64> size;
    bool checksum = false, batch = false, newDir = false, toA = false, yes = false;
    bool force = false; // replace without asking, on a terminal too
    std::optional<bool> viaTemp;
    std::optional<qint64> pieces;
    bool hashes = false, script = false, json = false;
    int recovery = 0; // percent, 0 for none
    bool quiet = false;
    bool parents = false; // make the whole destination path, not only its last folder
};

// Parses the arguments of `command`, which allows the long options `allowed` ("--size") and
// their short letters ("-s"; "-cq" is "-c -q", "-s100M" is "-s 100M"). "--" ends the options
// and "-" is an operand. Returns the one-line usage problem, or empty.
QString ParseOptions(const QString& command, const QStringList& args, const QStringList& allowed,
                     TOptions& options);

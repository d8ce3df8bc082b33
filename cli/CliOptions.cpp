/*
 * Turns a command's arguments into TOptions. ParseOptions walks them left to right and adds
 * operands to positional. It looks each option up in kOptions by long name or short letter.
 * NotAllowed then rejects what is unknown or not in the command's allowed list, and Apply checks
 * the value and stores it. The first problem found ends the parse and is returned as one line: the
 * arguments after it are left unread, and TOptions keeps what was set before it.
 */
#include "cli/CliOptions.h"

#include "base/text/ByteSizeText.h"
#include "engine/set/MediaPresets.h"

#include <map>

namespace {
struct TKnownOption {
    const char* name; // the long form, "--size"
    char letter;      // the short form's letter, or 0
    bool takesValue;
};

// Every option of every command; each command allows some of them.
constexpr TKnownOption kOptions[] = {
    {"--size", 's', true},      {"--preset", 0, true},   {"--pieces", 'n', true},
    {"--checksum", 'c', false}, {"--quiet", 'q', false}, {"--hashes", 0, false},
    {"--script", 0, false},     {"--recovery", 0, true}, {"--batch", 0, false},
    {"--new-dir", 0, false},    {"--to-a", 0, false},    {"--direct", 0, false},
    {"--via-temp", 0, false},   {"--yes", 0, false},     {"--json", 0, false},
    {"--parents", 0, false},    {"--force", 'f', false}, {"--name", 0, true},
};

// Names are compared whole, so a prefix such as "--siz" is unknown; the caller passes only the
// part before any "=".
const TKnownOption* OptionNamed(const QString& name) {
    for (const TKnownOption& known : kOptions)
        if (name == QLatin1String(known.name))
            return &known;
    return nullptr;
}

// Rows with letter 0 have no short form, so no typed letter can match them.
const TKnownOption* OptionLettered(QChar letter) {
    for (const TKnownOption& known : kOptions)
        if (known.letter != 0 && letter == QLatin1Char(known.letter))
            return &known;
    return nullptr;
}

// Built once, on the first call. The keys are lower case and Apply lowers the value before the
// lookup, so "CD700" finds "cd700".
const std::map<QString, qint64>& Presets() {
    static const std::map<QString, qint64> presets = {
        {QStringLiteral("floppy35"), MediaPresetBytes[0]},
        {QStringLiteral("floppy525"), MediaPresetBytes[1]},
        {QStringLiteral("zip100"), MediaPresetBytes[2]},
        {QStringLiteral("cd650"), MediaPresetBytes[3]},
        {QStringLiteral("cd700"), MediaPresetBytes[4]}};
    return presets;
}

// Sets the option `known`, typed as `shown`, with its `value`; returns the problem or empty.
QString Apply(const TKnownOption& known, const QString& shown, const std::optional<QString>& value,
              TOptions& options) {
    // Dispatches on the table's long name, so "-s" and "--size" share one branch, and `shown` is
    // used only in messages. A later option overrides an earlier one: --preset and --size both set
    // size, and --direct and --via-temp both set viaTemp.
    const QLatin1String name(known.name);
    if (name == QLatin1String("--size")) {
        options.size = value ? ParseByteSize(*value) : std::nullopt;
        if (!options.size)
            return QStringLiteral("%1 needs a byte count such as 1457664, 100K or 650M").arg(shown);
    } else if (name == QLatin1String("--preset")) {
        const auto found = value ? Presets().find(value->toLower()) : Presets().end();
        if (found == Presets().end())
            return QStringLiteral("%1 needs one of floppy35, floppy525, zip100, cd650, cd700")
                .arg(shown);
        options.size = found->second;
    } else if (name == QLatin1String("--pieces")) {
        bool ok = false;
        // A missing value leaves ok false, so it gets the same message as a bad or non-positive
        // count.
        const qint64 count = value ? value->toLongLong(&ok) : 0;
        if (!ok || count < 1)
            return QStringLiteral("%1 needs a number of pieces such as 3").arg(shown);
        options.pieces = count;
    } else if (name == QLatin1String("--recovery")) {
        bool ok = false;
        options.recovery = value ? value->toInt(&ok) : 0;
        // Zero, which TOptions reads as no recovery, is refused here: given, the option must ask
        // for 1 to 100 percent.
        if (!ok || options.recovery < 1 || options.recovery > 100)
            return QStringLiteral("%1 needs a percent from 1 to 100").arg(shown);
    } else if (name == QLatin1String("--name")) {
        options.name = value;
        if (!value)
            return QStringLiteral("%1 needs the file name the set records").arg(shown);
    } else if (name == QLatin1String("--checksum")) {
        options.checksum = true;
    } else if (name == QLatin1String("--quiet")) {
        options.quiet = true;
    } else if (name == QLatin1String("--hashes")) {
        options.hashes = true;
    } else if (name == QLatin1String("--script")) {
        options.script = true;
    } else if (name == QLatin1String("--batch")) {
        options.batch = true;
    } else if (name == QLatin1String("--new-dir")) {
        options.newDir = true;
    } else if (name == QLatin1String("--to-a")) {
        options.toA = true;
    } else if (name == QLatin1String("--direct")) {
        options.viaTemp = false;
    } else if (name == QLatin1String("--via-temp")) {
        options.viaTemp = true;
    } else if (name == QLatin1String("--yes")) {
        options.yes = true;
    } else if (name == QLatin1String("--force")) {
        options.force = true;
    } else if (name == QLatin1String("--json")) {
        options.json = true;
    } else if (name == QLatin1String("--parents")) {
        options.parents = true;
    }
    return {};
}

// Why `known`, typed as `shown`, cannot be given to `command`, or empty.
QString NotAllowed(const QString& command, const TKnownOption* known, const QString& shown,
                   const QStringList& allowed) {
    // An unknown name is reported before the allowed list is consulted; after an empty result
    // `known` is not null, which the callers' dereferences rely on.
    if (!known)
        return QStringLiteral("unknown option '%1'").arg(shown);
    if (!allowed.contains(QLatin1String(known->name)))
        return QStringLiteral("%1 has no option '%2'").arg(command, shown);
    return {};
}
} // namespace

QString ParseOptions(const QString& command, const QStringList& args, const QStringList& allowed,
                     TOptions& options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--")) {
            options.positional += args.mid(i + 1);
            break;
        }
        // A lone "-" is an operand, but any other word with a leading dash is an option, so "-5"
        // is read as the letter 5 and refused unless it comes after "--".
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            options.positional << arg;
            continue;
        }
        // The value of an option that takes one: after "=" or in the next argument.
        auto nextValue = [&]() -> std::optional<QString> {
            // The next argument is taken whatever it looks like: "--size --quiet" gives --size the
            // value "--quiet", which then fails to parse. At the end of the list there is no
            // value, and Apply reports it. The lambda also advances i, so that argument is not
            // read again.
            if (i + 1 < args.size())
                return args[++i];
            return std::nullopt;
        };
        if (arg.startsWith(QLatin1String("--"))) {
            // For "--size=1=2" the name is "--size" and the value below, everything after the
            // first "=", is "1=2".
            const QString name = arg.section(QLatin1Char('='), 0, 0);
            const TKnownOption* known = OptionNamed(name);
            if (QString problem = NotAllowed(command, known, name, allowed); !problem.isEmpty())
                return problem;
            const bool valueInline = arg.contains(QLatin1Char('='));
            if (!known->takesValue && valueInline)
                return QStringLiteral("%1 takes no value").arg(name);
            const std::optional<QString> value =
                !known->takesValue ? std::nullopt
                : valueInline      ? std::optional<QString>(arg.section(QLatin1Char('='), 1))
                                   : nextValue();
            if (QString problem = Apply(*known, name, value, options); !problem.isEmpty())
                return problem;
            continue;
        }
        // Short options, perhaps several behind one dash; a value takes the rest of the word.
        for (qsizetype at = 1; at < arg.size(); ++at) {
            const QString shown = QStringLiteral("-") + arg[at];
            const TKnownOption* known = OptionLettered(arg[at]);
            if (QString problem = NotAllowed(command, known, shown, allowed); !problem.isEmpty())
                return problem;
            std::optional<QString> value;
            if (known->takesValue)
                value = at + 1 < arg.size() ? std::optional<QString>(arg.mid(at + 1)) : nextValue();
            if (QString problem = Apply(*known, shown, value, options); !problem.isEmpty())
                return problem;
            if (known->takesValue)
                break;
        }
    }
    return {};
}

/*
 * Runs each tessaloom-cli command. RunCli takes the command from the first argument, answers help
 * and version itself, and hands the remaining arguments to one handler. The split, join, info,
 * verify and repair handlers parse their options against the list each allows, turn any problem
 * into a one-line usage error, then build a request or read the set. Outcomes reach an exit status
 * through ExitStatusFor or the recovery and report helpers. Split and join check the destination
 * (split also its source) before installing the interrupt handler and running. Verify and repair
 * may go to the recovery commands instead, and crc32 reads the files itself and prints one line
 * per file.
 */
#include "cli/CliCommands.h"

#include "base/files/FdIo.h"
#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/files/ScopedFd.h"
#include "base/files/WholeFile.h"
#include "base/port/MessageFlags.h"
#include "base/settings/Settings.h"
#include "cli/CliOptions.h"
#include "cli/CliOutput.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "cli/OperationSummary.h"
#include "cli/RecoveryCommands.h"
#include "cli/SetReports.h"
#include "cli/TerminalUserPort.h"
#include "engine/SplitRequest.h"
#include "engine/checksum/Crc32.h"
#include "engine/copy/FileHelpers.h"
#include "engine/recovery/SetRecovery.h"
#include "engine/set/JoinSet.h"
#include "engine/set/SetCheck.h"
#include "i18n/Language.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {
// The whole help, printed for --help, -h or help as the command, and for --help or -h among a
// command's arguments before "--". RunCli reads it with fromLatin1, so it must stay plain ASCII or
// Latin-1.
const char kUsage[] =
    "Usage:\n"
    "  tessaloom-cli split (-s SIZE | --preset NAME | -n PIECES) [options] SOURCE\n"
    "                [DESTDIR]\n"
    "  tessaloom-cli join [options] DESCRIPTOR [DESTDIR]\n"
    "  tessaloom-cli verify [--json] [-q] DESCRIPTOR\n"
    "  tessaloom-cli repair [--yes] [-q] DESCRIPTOR\n"
    "  tessaloom-cli info [--json] DESCRIPTOR\n"
    "  tessaloom-cli crc32 FILE...\n"
    "  tessaloom-cli --help | --version\n"
    "\n"
    "Split cuts SOURCE into numbered pieces and writes a .qvx descriptor beside them;\n"
    "join rebuilds the file that a descriptor names from its pieces; verify checks the\n"
    "pieces without writing anything; repair rebuilds missing and damaged pieces from\n"
    "the set's recovery files (BASE.par2 and BASE.volFFF+CCC.par2, PAR 2.0).\n"
    "DESCRIPTOR may also be the first piece (NAME.001) or the NAME.crc file of a plain\n"
    "numbered set of another program, or (verify, repair) a .par2 recovery file.\n"
    "DESTDIR defaults to the folder of SOURCE or DESCRIPTOR; a DESTDIR that does not\n"
    "exist is made when its parent folder exists (with --parents, the whole path).\n"
    "\n"
    "Split options:\n"
    "  -s, --size SIZE  piece size; K, M and G multiply by 1024, 1024^2, 1024^3\n"
    "  --preset NAME    floppy35 (1457664), floppy525 (1213952), zip100 (104857600),\n"
    "                   cd650 (681574400), cd700 (734003200)\n"
    "  -n, --pieces N   N pieces of one size, the last perhaps shorter (1 to 999)\n"
    "  -c, --checksum   store the CRC-32 of the file in the descriptor\n"
    "  --hashes         also write BASE.sha256, the SHA-256 of each piece in the format\n"
    "                   that sha256sum -c and shasum -a 256 -c check\n"
    "  --script         also write BASE.sh, a POSIX shell script that rebuilds the file\n"
    "                   with cat where this program is not installed\n"
    "  --recovery PERCENT  also write recovery files (PAR 2.0) of PERCENT (1 to 100) of\n"
    "                   the set's size, from which lost or damaged pieces are rebuilt\n"
    "  --batch          also write a .bat file that joins the pieces on Windows\n"
    "  --new-dir        put the set into a new folder named after the source\n"
    "  --to-a           split onto drive A: (the DriveA setting, /media/floppy/ by\n"
    "                   default), which must have a medium mounted; with --direct\n"
    "                   each piece waits for a disk with room for it\n"
    "Split and join options:\n"
    "  --direct         write straight into DESTDIR\n"
    "  --via-temp       build every file in the temporary directory first\n"
    "                   (default: the UseStandartTempPath setting, on unless changed)\n"
    "  --parents        make DESTDIR with every missing folder above it\n"
    "  --yes            without a terminal, answer Yes when asked to replace or delete,\n"
    "                   and (join) to repair pieces from recovery files first\n"
    "  -f, --force      replace the files of an earlier set (join: the file) without\n"
    "                   asking, on a terminal too\n"
    "  -q, --quiet      no progress and no summary; errors and questions still show\n"
    "Verify and info options:\n"
    "  --json           print one JSON document on standard output\n"
    "\n"
    "On a terminal a progress line shows the piece, the bytes, the rate and the time\n"
    "left; otherwise a line is printed for each finished piece. A split or join ends\n"
    "with a one-line summary on standard output.\n"
    "Join and verify check the pieces against BASE.sha256 when it is there, and against\n"
    "BASE.par2 when it is there: a join offers to repair missing and damaged pieces\n"
    "first. Without a terminal every other question is answered Cancel.\n"
    "Exit status: 0 done, 1 stopped by an error, 2 usage error,\n"
    "3 a checksum did not match (verify: everything else is whole; join: the joined\n"
    "file is kept, or nothing was joined when a piece failed its SHA-256; repair: the\n"
    "set cannot be repaired), 4 cancelled (a question answered Cancel, SIGTERM or\n"
    "SIGHUP), 130 interrupted by Ctrl-C.\n";

// One line: what is wrong and where to read more; the whole help would bury it.
int UsageError(const QString& problem) {
    // Goes to standard error and returns CliExit::Usage, so every handler can return this call's
    // result directly.
    Print(stderr, QStringLiteral("tessaloom-cli: %1; see 'tessaloom-cli --help'.\n").arg(problem));
    return CliExit::Usage;
}

// Resolves a relative DESTDIR against the current directory and ends it with a slash;
// DestinationMayBeMade relies on that slash when it chops one character to find the parent.
QString AbsoluteDir(const QString& dir) {
    return WithTrailingSlash(QFileInfo(dir).absoluteFilePath());
}

// An empty DESTDIR (an unset variable in a script) names no folder; taken as given it would
// become "/".
bool EmptyDestination(const QStringList& positional) {
    // Only the second positional argument is DESTDIR; with SOURCE or DESCRIPTOR alone there is
    // nothing to refuse.
    return positional.size() > 1 && positional[1].isEmpty();
}

// The settings, with the route the command line chose over the stored one.
TOperationOptions OperationOptionsFor(const TOptions& options) {
    TOperationOptions operation = OperationOptionsFrom(ReadOperationSettings());
    // Only an engaged viaTemp (--direct or --via-temp given) overrides; without either flag the
    // stored route stands.
    if (options.viaTemp)
        operation.route = *options.viaTemp ? TRoute::ViaTemp : TRoute::Direct;
    return operation;
}

int ExitStatusFor(TOutcome outcome) {
    // Failed breaks out of the switch and ends as Stopped, the same status any value outside the
    // four cases would get.
    switch (outcome) {
    case TOutcome::Done:
        return CliExit::Done;
    case TOutcome::ChecksumMismatch:
        return CliExit::BadChecksum;
    case TOutcome::Cancelled:
        return CancelledExitStatus();
    case TOutcome::Failed:
        break;
    }
    return CliExit::Stopped;
}

// Whether `path` is a file to read; tells the user why not.
bool SourceReadable(TUserPort& port, const QString& path) {
    QByteArray head;
    // The read's failure text becomes the message, so the user learns why the source cannot be
    // read rather than only that it cannot.
    if (TFileError error; !ReadFileHead(path, 0, head, error)) {
        port.MsgBox(error.text, ErrorCaption(), MsgFlags::ErrorOk);
        return false;
    }
    return true;
}

// A DESTDIR that is not there is made as mkdir makes a folder: only inside one that exists,
// unless --parents asks for the whole path, so that a mistyped path is refused, not built.
// Tells the user when it is refused.
bool DestinationMayBeMade(TUserPort& port, const QString& dir, bool parents) {
    // With --parents, or a folder already there, the operation itself makes or uses the path.
    if (parents || QFileInfo::exists(dir))
        return true;
    // dir ends in a slash, so chopped(1) drops it and path() gives the folder above: "/tmp/a/b/"
    // gives "/tmp/a". The symlink test lets a dangling link count as present, since exists()
    // follows the link and reports false.
    const QString parent = QFileInfo(dir.chopped(1)).path();
    // A parent that is there but no folder is left to the operation, which names the reason.
    if (QFileInfo::exists(parent) || QFileInfo(parent).isSymLink())
        return true;
    // The message gives the parent with its slash restored, as the user would type it.
    port.MsgBox(QStringLiteral("%1: the folder %2 is not there; --parents makes the whole path")
                    .arg(dir, WithTrailingSlash(parent)),
                ErrorCaption(), MsgFlags::ErrorOk);
    return false;
}

// The destination the user typed, or empty for the default.
QString ChosenDestination(const TOptions& options) {
    // Passes the typed text through AbsoluteDir; Split and Join refuse an empty DESTDIR before
    // they call this.
    return options.positional.size() > 1 ? AbsoluteDir(options.positional[1]) : QString();
}

TReportOptions ReportOptionsFor(const TOptions& options) {
    // Only quiet is carried over; every other report option keeps its default.
    TReportOptions reports;
    reports.quiet = options.quiet;
    return reports;
}

// The summary of a finished split, from the descriptor it wrote.
void PrintSplitSummary(const TSplitRequest& request, const TReportOptions& reports) {
    // The count and checksum come from the descriptor as written, since a split by --size leaves
    // request.pieceCount at zero and only the run learns how many pieces there are.
    TJoinSet written;
    const QString descriptor =
        request.destinationDir + PieceBaseName(request.sourcePath) + DescriptorExtension;
    // Quiet, or a descriptor that cannot be read back, prints no summary; the read error is
    // dropped because the split itself succeeded.
    if (TFileError ignored; reports.quiet || !ReadJoinSet(descriptor, written, ignored))
        return;
    Print(SummaryStream(reports),
          SplitSummary(FileNameOf(request.sourcePath), written.pieceCount, request.pieceSize,
                       request.destinationDir, written.checksum) +
              QLatin1Char('\n'));
}

// Refuses every bad combination of options as a usage error before anything touches the disk, then
// checks destination, source and start in that order, so the run begins only when all three pass.
int Split(const QStringList& args) {
    TOptions options;
    const QString problem =
        ParseOptions(QStringLiteral("split"), args,
                     {"--size", "--preset", "--checksum", "--batch", "--new-dir", "--to-a",
                      "--direct", "--via-temp", "--yes", "--force", "--pieces", "--hashes",
                      "--script", "--recovery", "--quiet", "--parents"},
                     options);
    if (!problem.isEmpty())
        return UsageError(problem);
    // SOURCE is required; a third positional argument has no meaning.
    if (options.positional.size() < 1 || options.positional.size() > 2)
        return UsageError(QStringLiteral("split needs SOURCE and optionally DESTDIR"));
    // --to-a picks drive A as the destination, so a DESTDIR would contradict it.
    if (options.toA && options.positional.size() > 1)
        return UsageError(QStringLiteral("--to-a and DESTDIR exclude each other"));
    if (!options.size && !options.pieces)
        return UsageError(QStringLiteral("split needs --size, --preset or --pieces"));
    // Exactly one way of sizing must be chosen; with this and the check above, one of size and
    // pieces is engaged and the other is not.
    if (options.size && options.pieces)
        return UsageError(QStringLiteral("--pieces excludes --size and --preset"));
    if (options.toA && (options.hashes || options.script || options.recovery > 0))
        return UsageError(QStringLiteral("--hashes, --script and --recovery need the whole set in "
                                         "one folder, and --to-a spreads it over disks"));
    if (EmptyDestination(options.positional))
        return UsageError(QStringLiteral("DESTDIR must not be empty"));
    TSplitRequest request;
    request.options = OperationOptionsFor(options);
    // Made absolute once, so the destination, the run and the summary all work from the same path
    // whatever the working directory.
    request.sourcePath = QFileInfo(options.positional[0]).absoluteFilePath();
    // Join passes false here, with newDir and toA off and no drive.
    request.destinationDir =
        OperationDestination(true, request.sourcePath, ChosenDestination(options), options.newDir,
                             options.toA, request.options.driveA);
    // value_or(0) leaves the sizing that was not chosen at zero.
    request.pieceSize = options.size.value_or(0);
    request.pieceCount = options.pieces.value_or(0);
    request.toA = options.toA;
    request.checksum = options.checksum;
    request.batch = options.batch;
    request.hashList = options.hashes;
    request.shellScript = options.script;
    request.recoveryPercent = options.recovery;

    const TReportOptions reports = ReportOptionsFor(options);
    // force lets replacements through without a question even on a terminal; yes answers questions
    // only where there is no terminal, as the help describes.
    TTerminalUserPort port(options.yes, reports, options.force);
    // Only a DESTDIR the user typed is checked here; a default destination goes straight to the
    // operation.
    if (const QString chosen = ChosenDestination(options);
        !chosen.isEmpty() && !DestinationMayBeMade(port, chosen, options.parents))
        return CliExit::Stopped;
    // These work from the file itself, so it must be there rather than be picked on the way.
    if ((options.pieces || options.hashes || options.script) &&
        !SourceReadable(port, request.sourcePath))
        return CliExit::Stopped;
    // CheckSplitStart may ask the user; false stops with status 1 before anything runs.
    if (!CheckSplitStart(port, request))
        return CliExit::Stopped;
    // Installed only after the last refusal path has returned.
    InstallInterruptHandler();
    const TOutcome outcome = RunSplit(port, request);
    // The summary follows only a Done outcome; other outcomes leave standard output without it.
    if (outcome == TOutcome::Done)
        PrintSplitSummary(request, reports);
    return ExitStatusFor(outcome);
}

// Follows Split's order, but the set is also read here so that recovery files can mend pieces
// before RunJoin reads them.
int Join(const QStringList& args) {
    TOptions options;
    const QString problem = ParseOptions(
        QStringLiteral("join"), args,
        {"--direct", "--via-temp", "--yes", "--force", "--quiet", "--parents"}, options);
    if (!problem.isEmpty())
        return UsageError(problem);
    if (options.positional.size() < 1 || options.positional.size() > 2)
        return UsageError(QStringLiteral("join needs DESCRIPTOR and optionally DESTDIR"));
    if (EmptyDestination(options.positional))
        return UsageError(QStringLiteral("DESTDIR must not be empty"));
    TJoinRequest request;
    request.options = OperationOptionsFor(options);
    request.descriptorPath = QFileInfo(options.positional[0]).absoluteFilePath();
    request.destinationDir = OperationDestination(
        false, request.descriptorPath, ChosenDestination(options), false, false, QString());
    const TReportOptions reports = ReportOptionsFor(options);
    TTerminalUserPort port(options.yes, reports, options.force);
    if (const QString chosen = ChosenDestination(options);
        !chosen.isEmpty() && !DestinationMayBeMade(port, chosen, options.parents))
        return CliExit::Stopped;
    InstallInterruptHandler();
    // A set that cannot be read is left to the join's own message.
    TJoinSet set;
    TFileError unreadable;
    // readable also gates the summary below, which needs the set read here.
    const bool readable = ReadJoinSet(request.descriptorPath, set, unreadable);
    // Any repair outcome but Done ends the command with that outcome's status, and nothing is
    // joined.
    if (readable)
        if (const TOutcome repaired = RepairBeforeJoin(port, set); repaired != TOutcome::Done)
            return ExitStatusFor(repaired);
    const TOutcome outcome = RunJoin(port, request);
    // The summary describes the set read before the join, not a fresh reading of the descriptor.
    if (outcome == TOutcome::Done && readable && !reports.quiet)
        Print(SummaryStream(reports), JoinSummary(set, request.destinationDir) + QLatin1Char('\n'));
    return ExitStatusFor(outcome);
}

// The arguments of `info` or `verify` ([--json] DESCRIPTOR) and the set they name. Without a
// set, `status` is the exit status to end with: a usage error, or a set that cannot be read.
std::optional<TJoinSet> ReadSetArgument(const QString& command, const QStringList& args,
                                        const QStringList& allowed, TOptions& options,
                                        int& status) {
    // A problem from the parser is reported before the count of positional arguments is checked.
    const QString problem = ParseOptions(command, args, allowed, options);
    if (!problem.isEmpty() || options.positional.size() != 1) {
        status = UsageError(!problem.isEmpty()
                                ? problem
                                : QStringLiteral("%1 needs exactly one DESCRIPTOR").arg(command));
        return std::nullopt;
    }
    TJoinSet set;
    const QString path = QFileInfo(options.positional[0]).absoluteFilePath();
    // An unreadable set ends here with the status ReportUnreadableSet returns, and nothing is
    // reported about its pieces.
    if (TFileError error; !ReadJoinSet(path, set, error)) {
        status = ReportUnreadableSet(path, error.text, options.json);
        return std::nullopt;
    }
    return set;
}

// status starts at Stopped, but ReadSetArgument sets it on both paths that return no set, so the
// value returned is always the one it chose.
int Info(const QStringList& args) {
    TOptions options;
    int status = CliExit::Stopped;
    const auto set = ReadSetArgument(QStringLiteral("info"), args, {"--json"}, options, status);
    return set ? ReportInfo(*set, options.json) : status;
}

// The options are parsed twice. The first pass only checks whether the single positional argument
// is a recovery file, which goes to VerifyRecoveryFile. A parse problem falls through to
// ReadSetArgument, which parses again and reports it.
int Verify(const QStringList& args) {
    const QStringList allowed = {"--json", "--quiet"};
    if (TOptions options;
        ParseOptions(QStringLiteral("verify"), args, allowed, options).isEmpty() &&
        options.positional.size() == 1 && IsRecoveryFilePath(options.positional[0]))
        return VerifyRecoveryFile(QFileInfo(options.positional[0]).absoluteFilePath(), options.json,
                                  ReportOptionsFor(options));
    // A fresh TOptions, since the one filled by the first parse is scoped to the if.
    TOptions options;
    int status = CliExit::Stopped;
    const auto set = ReadSetArgument(QStringLiteral("verify"), args, allowed, options, status);
    if (!set)
        return status;
    // yes is false here, so the port never answers Yes on its own.
    TTerminalUserPort port(false, ReportOptionsFor(options));
    InstallInterruptHandler();
    TSetCheck check;
    // Any outcome of CheckSet but Done is treated as a cancel.
    if (CheckSet(port, *set, true, check) != TOutcome::Done)
        return CancelledExitStatus();
    std::optional<TPar2Verification> recovery;
    // Recovery files are checked only when the set's index file is there; a set without one is
    // verified from its pieces alone.
    if (const QString index = RecoveryIndexPath(*set); FileExistsAt(index)) {
        TFileError error;
        recovery.emplace();
        // A cancel ends the command at once. A failed recovery check is printed and dropped, so
        // the report still covers the pieces.
        switch (CheckRecovery(port, index, *recovery, error)) {
        case TRecoveryStatus::Done:
            break;
        case TRecoveryStatus::Cancelled:
            return CancelledExitStatus();
        case TRecoveryStatus::Failed:
            Print(stderr, QStringLiteral("Recovery: %1\n").arg(error.text));
            recovery.reset();
        }
    }
    // A null pointer tells ReportVerify there is no recovery result to include.
    return ReportVerify(*set, check, options.json, recovery ? &*recovery : nullptr);
}

int Repair(const QStringList& args) {
    TOptions options;
    const QString problem =
        ParseOptions(QStringLiteral("repair"), args, {"--yes", "--quiet"}, options);
    if (!problem.isEmpty())
        return UsageError(problem);
    if (options.positional.size() != 1)
        return UsageError(QStringLiteral("repair needs exactly one DESCRIPTOR"));
    // The path goes to RepairCommand as given, whether it names a descriptor, a first piece, a
    // .crc file or a .par2 file, as the help allows.
    return RepairCommand(QFileInfo(options.positional[0]).absoluteFilePath(), options.yes,
                         ReportOptionsFor(options));
}

// The arguments of a command without options: a leading "--" is dropped, so that a name
// beginning with "--" can follow it.
QStringList NamesOnly(const QStringList& args) {
    // Only the first "--" is dropped: `crc32 -- -- x` checks the files named "--" and "x".
    return !args.isEmpty() && args[0] == QLatin1String("--") ? args.mid(1) : args;
}

// A file that fails gets its error on standard error and sets status 1, but the loop goes on, so
// every other file still gets its line.
int Crc32(const QStringList& args) {
    const QStringList names = NamesOnly(args);
    if (names.isEmpty())
        return UsageError(QStringLiteral("crc32 needs at least one FILE"));
    int status = CliExit::Done;
    // One 1 MiB buffer is reused for every file.
    std::vector<char> buffer(1 << 20);
    for (const QString& name : names) {
        // Non-blocking, so that a pipe cannot hang the open; only a regular file is read, as
        // a pipe would wait for a writer and a device like /dev/zero never end.
        const TScopedFd fd(
            ::open(name.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        // The register starts at Crc32Preset for each file, and Crc32Final turns it into the
        // printed value.
        std::uint32_t reg = Crc32Preset;
        QString problem;
        struct stat info {};
        // errno is read straight after the failing open or fstat, before any other call can change
        // it.
        if (!fd.IsValid() || ::fstat(fd.Get(), &info) != 0)
            problem = SystemErrorText(errno);
        else if (!S_ISREG(info.st_mode))
            problem = QStringLiteral("Not a regular file");
        // Reads until a read returns no bytes (end of file) or fails.
        while (problem.isEmpty()) {
            size_t got = 0;
            if (TFileError failure; !ReadSome(fd.Get(), buffer.data(), buffer.size(), got, failure))
                problem = SystemErrorText(failure.code);
            if (!problem.isEmpty() || got == 0)
                break;
            reg = Crc32Update(buffer.data(), got, reg);
        }
        if (!problem.isEmpty()) {
            Print(stderr, QStringLiteral("%1: %2: %3\n").arg(ErrorCaption(), name, problem));
            status = CliExit::Stopped;
            continue;
        }
        // Eight hex digits, zero-padded and lowercase, then two spaces and the name: a register
        // that finishes as 0x1a2b prints "00001a2b  NAME".
        Print(stdout,
              QStringLiteral("%1  %2\n").arg(Crc32Final(reg), 8, 16, QLatin1Char('0')).arg(name));
    }
    // Every line is flushed out before the status is returned.
    std::fflush(stdout);
    return status;
}
} // namespace

int RunCli(const QStringList& arguments) {
    if (arguments.isEmpty())
        return UsageError(QStringLiteral("a command is needed"));
    const QString command = arguments[0];
    const QStringList rest = arguments.mid(1);
    // "help" counts only as the command; among the arguments only --help and -h do.
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        Print(stdout, QString::fromLatin1(kUsage));
        return CliExit::Done;
    }
    if (command == QLatin1String("--version")) {
        Print(stdout, QStringLiteral("tessaloom-cli %1\n").arg(QLatin1String(TESSALOOM_VERSION)));
        return CliExit::Done;
    }
    // "--" ends the options: what follows it is a file name, "--help" included.
    if (const QStringList options = rest.mid(0, rest.indexOf(QLatin1String("--")));
        options.contains(QLatin1String("--help")) || options.contains(QLatin1String("-h"))) {
        // indexOf gives -1 when there is no "--", and mid(0, -1) keeps the whole list. For `crc32
        // -- --help` the list is empty, so "--help" is checked as a file.
        Print(stdout, QString::fromLatin1(kUsage));
        return CliExit::Done;
    }
    if (command == QLatin1String("split"))
        return Split(rest);
    if (command == QLatin1String("join"))
        return Join(rest);
    if (command == QLatin1String("info"))
        return Info(rest);
    if (command == QLatin1String("verify"))
        return Verify(rest);
    if (command == QLatin1String("repair"))
        return Repair(rest);
    if (command == QLatin1String("crc32"))
        return Crc32(rest);
    // The unknown name is echoed in the one-line usage error.
    return UsageError(QStringLiteral("unknown command %1").arg(command));
}

#include "engine/TempRouting.h"

#include "base/FilePaths.h"
#include "base/MessageFlags.h"
#include "base/ProcessValues.h"
#include "base/Settings.h"
#include "base/TUserPort.h"
#include "engine/BatchFile.h"
#include "engine/BlockCopy.h"
#include "engine/Crc32.h"
#include "engine/FileHelpers.h"
#include "engine/JoinSteps.h"
#include "engine/OperationMessages.h"
#include "engine/SplitSteps.h"
#include "engine/WorkFile.h"
#include "i18n/Language.h"

#include <QDateTime>
#include <QFileInfo>
#include <sys/stat.h>

QString WorkingDirectory() {
    const QString stored = ReadStandartTempPathSetting();
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return WithTrailingSlash(stored);
    return TempDir();
}

QString NewTemporaryPath(const QString& dir) {
    static QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()) ^
                                   QRandomGenerator::system()->generate());
    return NewTemporaryPath(dir, random);
}

QString NewTemporaryPath(const QString& dir, QRandomGenerator& random) {
    // Anything already under the name, a planted link or folder included, is skipped: the
    // file is then created exclusively and never through a link.
    for (;;) {
        const quint32 number = random.bounded(1000000u);
        const QString path =
            dir + QStringLiteral("Qvx") +
            QString::number(number, 16).toUpper().rightJustified(6, QLatin1Char('0')) +
            QStringLiteral(".tmp");
        struct stat info {};
        if (::lstat(path.toUtf8().constData(), &info) != 0)
            return path;
    }
}

namespace {
// Puts the finished temporary file in place. A failure while a file sits at the target asks
// the replace question again, so only the user's Cancel ends the repetition.
bool CopyStep(TUserPort& port, const QString& temporary, const QString& target) {
    for (;;) {
        bool aborted = false;
        if (ShellFileOperation(port, temporary, target, TShellOperation::Move, aborted))
            return true;
        if (aborted) {
            ShowCanceledByUser(port);
            return false;
        }
        if (EntryExistsAt(target))
            continue;
        if (port.MsgBox(LangFormat(StringId::FileNotCopied, target), ErrorCaption(),
                        MsgFlags::ErrorRetryCancel, TAsk::RetryOrCancel) != MsgAnswer::Retry)
            return false;
    }
}

// The one temporary path of an operation. Each use creates the file exclusively (asking about
// anything in the way) and ends by moving it into place; only a file this operation created
// and still holds is deleted, on every way out, so a name freed by a move is never touched.
class TTemporaryFile {
public:
    explicit TTemporaryFile(QString path) : path_(std::move(path)) {}
    ~TTemporaryFile() {
        file.Close();
        Discard();
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    const QString& Path() const { return path_; }

    // Creates the file into `into` (`file` when omitted); false after telling the user.
    bool Create(TUserPort& port, qint64 requiredBytes, TWorkFile* into = nullptr) {
        QString path = path_;
        owned_ = OpenWorkFile(port, into ? *into : file, path, TWorkFileMode::New, requiredBytes);
        return owned_;
    }
    // Creates the file empty and closed, for writers that open it by name.
    bool CreateClosed(TUserPort& port) {
        const bool created = Create(port, 0);
        file.Close();
        return created;
    }
    // Moves the closed file to `target` with the copy step's questions.
    bool MoveTo(TUserPort& port, const QString& target) {
        if (!CopyStep(port, path_, target))
            return false;
        owned_ = false;
        return true;
    }
    // Moves it once, without the copy step's repetition.
    bool MoveOnceTo(TUserPort& port, const QString& target) {
        bool aborted = false;
        if (!ShellFileOperation(port, path_, target, TShellOperation::Move, aborted))
            return false;
        owned_ = false;
        return true;
    }
    void Discard() {
        if (owned_)
            DeleteFileQuietly(path_);
        owned_ = false;
    }
    TWorkFile file;

private:
    QString path_;
    bool owned_ = false;
};
} // namespace

TOutcome SplitFileViaTemp(TUserPort& port, const QString& sourcePath, const QString& destinationDir,
                          bool checksum, qint64 pieceSize, bool batch) {
    const TOutcomeScope scope;
    TWorkFile source;
    TSplitStart start;
    if (!BeginSplit(port, source, sourcePath, pieceSize, batch, start))
        return scope.Stopped();
    const PieceSetDescriptor& set = start.set;
    TTemporaryFile temporary(NewTemporaryPath(WorkingDirectory()));
    qint32 pieces = 0;
    std::uint32_t crc = Crc32Preset;
    const bool split = CopyPieces(
        port, source, pieceSize, checksum, pieces, crc,
        [&](qint32, TWorkFile& piece) { return temporary.Create(port, pieceSize, &piece); },
        [&](qint32 n) {
            return temporary.MoveTo(port, destinationDir + set.BaseName +
                                              PieceExtension(n, set.FillChar));
        });
    if (!split)
        return scope.Stopped();
    const std::uint32_t finalChecksum = checksum ? Crc32Final(crc) : 0;

    if (!temporary.CreateClosed(port))
        return scope.Stopped();
    WriteSetDescriptor(start, pieces, finalChecksum, temporary.Path());
    if (!temporary.MoveTo(port, destinationDir + set.BaseName + DescriptorExtension))
        return scope.Stopped();
    if (batch) {
        if (!temporary.CreateClosed(port))
            return scope.Stopped();
        WriteBatchFile(set.BaseName, start.sourceName, pieces, set.FillChar, temporary.Path());
        if (!temporary.MoveOnceTo(port, destinationDir + set.BaseName + QStringLiteral(".bat")))
            return scope.Stopped();
    }
    ShowExecuted(port, StringId::Split);
    return TOutcome::Done;
}

TOutcome JoinFilesViaTemp(TUserPort& port, const QString& descriptorPath,
                          const QString& destinationDir) {
    const TOutcomeScope scope;
    TTemporaryFile temporary(NewTemporaryPath(WorkingDirectory()));
    if (!temporary.Create(port, 0))
        return scope.Stopped();
    TJoinSet set;
    if (!ReadJoinDescriptor(port, descriptorPath, set))
        return scope.Stopped();
    const bool compare = set.checksum.has_value();
    std::uint32_t crc = Crc32Preset;
    if (!AppendPieces(port, temporary.file, set, compare, crc))
        return scope.Stopped();
    // A mismatch is only a warning: the joined file still reaches the destination, as it does
    // on the direct route, but the join ends without the completion message.
    const bool accepted = !compare || ChecksumAccepted(port, set, crc);
    temporary.file.Close();
    if (!temporary.MoveTo(port, destinationDir + set.outputName))
        return scope.Stopped();
    if (!accepted)
        return TOutcome::ChecksumMismatch;
    ShowExecuted(port, StringId::Join);
    return TOutcome::Done;
}

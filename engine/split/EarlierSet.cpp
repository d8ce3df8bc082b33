#include "engine/split/EarlierSet.h"

#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/port/MessageFlags.h"
#include "base/port/UserPort.h"
#include "engine/OperationMessages.h"
#include "engine/copy/FileHelpers.h"
#include "engine/scripts/ShellScript.h"
#include "engine/set/HashList.h"
#include "i18n/Language.h"

#include <QDir>
#include <QRegularExpression>
#include <cerrno>

namespace {
// BASE.volFFF+CCC.par2, the recovery volumes of the set in `dir`, by name.
QStringList RecoveryVolumes(const QString& dir, const QString& base) {
    static const QRegularExpression volume(QStringLiteral("^\\.vol\\d+\\+\\d+\\.par2$"));
    QStringList names;
    for (const QString& name :
         QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        if (name.startsWith(base) && volume.match(name.mid(base.size())).hasMatch())
            names << name;
    return names;
}

// "/data/out" for "/data/out/": the folder as people name it.
QString FolderForText(const QString& dir) {
    return dir.size() > 1 && dir.endsWith(QLatin1Char('/')) ? dir.chopped(1) : dir;
}

// A name in a right-to-left sentence keeps the order of its own letters ("/tmp/out" rather
// than "out/tmp/"): isolated, its direction taken from its first letter.
QString InSentence(const QString& name) {
    if (!CurrentLanguageIsRightToLeft())
        return name;
    return QChar(0x2068) + name + QChar(0x2069);
}
} // namespace

QStringList EarlierSetFiles(const QString& dir, const PieceSetDescriptor& set, qint32 pieces) {
    const QString base = set.BaseName;
    QStringList candidates;
    for (qint32 i = 1; i <= pieces; ++i)
        candidates << base + PieceExtension(i, set.FillChar);
    candidates << base + QStringLiteral(".bat") << base + HashListExtension
               << base + ShellScriptExtension << base + QStringLiteral(".par2");
    candidates << RecoveryVolumes(dir, base) << base + DescriptorExtension;
    QStringList present;
    for (const QString& name : candidates)
        if (EntryExistsAt(dir + name))
            present << name;
    return present;
}

TOutcome ReplaceEarlierSet(TUserPort& port, const QString& dir, const PieceSetDescriptor& set,
                           qint32 pieces) {
    QStringList names = EarlierSetFiles(dir, set, pieces);
    if (names.isEmpty())
        return TOutcome::Done;
    // Which file each name was when the user decided: only those go.
    QList<TFileIdentity> asked;
    for (const QString& name : names) {
        TFileIdentity identity;
        IdentityOf(dir + name, false, identity);
        asked << identity;
    }
    // One file is asked about as any file in the way; more as the set they are.
    const QString text = names.size() == 1
                             ? LangFormat(StringId::FileExistsAlready, dir + names.first()) +
                                   QStringLiteral("\r\n") + LangText(StringId::DeleteThisFile)
                             : LangText(StringId::ReplaceEarlierSet)
                                   .arg(QString::number(names.size()), InSentence(set.SourceName),
                                        InSentence(FolderForText(dir)), InSentence(names.first()),
                                        InSentence(names.last()));
    const QString caption = names.size() == 1 ? names.first() : set.BaseName + DescriptorExtension;
    if (port.MsgBox(text, caption, MsgFlags::WarningYesNo, TAsk::ReplaceSet) != MsgAnswer::Yes)
        return ShowCanceledByUser(port);
    // The descriptor first: a delete that fails after it leaves no set that a join would trust.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        const QString path = dir + names[i];
        TFileIdentity present;
        if (!IdentityOf(path, false, present) || present != asked[i])
            continue;
        if (DeleteFileQuietly(path))
            continue;
        if (const int code = errno; code != ENOENT)
            return ShowFailure(
                port, TFileError::OnFile(LangText(StringId::CannotDeleteFile), path, code).text);
    }
    return TOutcome::Done;
}

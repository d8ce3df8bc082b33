/*
 * Keeps the program's paths and title in one static record that is filled lazily.
 * InitProcessValues builds a fresh record and replaces the stored one whole. Every getter goes
 * through Values(), which, if no one has called InitProcessValues yet, first runs it with the
 * running executable. Getters return references into that static record, so a later
 * InitProcessValues call changes the text those references show.
 */
#include "base/process/ProcessValues.h"

#include "base/files/FilePaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
struct TProcessValues {
    bool initialized = false;
    QString programFile, programDir, tempDir, languageFile, title;
};

TProcessValues& Storage() {
    static TProcessValues values;
    return values;
}

const TProcessValues& Values() {
    if (!Storage().initialized)
        InitProcessValues();
    return Storage();
}

QString RunningExecutable() {
    // /proc/self/exe links to the running binary; canonicalFilePath resolves it, and an empty
    // result falls back to the bare name "tessaloom".
    QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString target = self.canonicalFilePath();
    return target.isEmpty() ? QStringLiteral("tessaloom") : target;
}

QString CanonicalTempDir() {
    const QString temp = QDir::tempPath();
    const QString canonical = QFileInfo(temp).canonicalFilePath();
    return WithTrailingSlash(canonical.isEmpty() ? temp : canonical);
}
} // namespace

void InitProcessValues(const QString& programFile) {
    TProcessValues fresh;
    fresh.initialized = true;
    fresh.programFile = programFile.isEmpty() ? RunningExecutable() : programFile;
    // With no slash, lastIndexOf gives -1, so programDir becomes empty and the whole path is taken
    // as the name.
    const qsizetype slash = fresh.programFile.lastIndexOf(QLatin1Char('/'));
    fresh.programDir = fresh.programFile.left(slash + 1);
    const QString name = fresh.programFile.mid(slash + 1);
    // dot > 0 keeps a leading dot as part of the name. For example, /opt/bin/tessaloom.bin gives
    // stem tessaloom, language file /opt/bin/tessaloom.ini and title Tessaloom.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    fresh.languageFile = fresh.programDir + stem + QStringLiteral(".ini");
    fresh.title = stem.isEmpty() ? stem : stem.left(1).toUpper() + stem.mid(1).toLower();
    fresh.tempDir = CanonicalTempDir();
    // The record is filled on the side and assigned in one step, so initialized becomes true only
    // together with all the values.
    Storage() = fresh;
}

const QString& ProgramFile() {
    return Values().programFile;
}
const QString& ProgramDir() {
    return Values().programDir;
}
const QString& TempDir() {
    return Values().tempDir;
}
const QString& LanguageFile() {
    return Values().languageFile;
}
const QString& ApplicationTitle() {
    return Values().title;
}

QString RuntimeDir() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? WithTrailingSlash(runtime)
                                                            : TempDir();
}

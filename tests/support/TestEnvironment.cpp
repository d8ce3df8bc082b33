/*
 * Gives a test process a sandbox of its own. The constructor makes a unique folder under the
 * system temp path, points HOME, the XDG folders and TMPDIR at owner-only subfolders of it, and
 * loads the program's language. The destructor removes the folder unless TESSALOOM_KEEP_TEST_FILES
 * is set. TestEnvironment() builds that object once, on first use, which is why the test main
 * calls it before creating the application. The other helpers write, read and generate test data
 * and take snapshots of folders and threads.
 */
#include "tests/support/TestEnvironment.h"

#include "base/process/ProcessValues.h"
#include "i18n/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdlib>
#include <sys/stat.h>

TTestEnvironment::TTestEnvironment() {
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the created folder's
    // path.
    QByteArray pattern = QDir::tempPath().toUtf8() + "/tessaloom-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        qFatal("cannot create a temporary test folder");
    root_ = QString::fromUtf8(pattern);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_RUNTIME_DIR", "TMPDIR"}) {
        // Each variable gets a folder named after it in lower case, e.g. XDG_CONFIG_HOME becomes
        // <root>/xdg_config_home.
        const QString dir = root_ + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        // Owner-only access, which the XDG base directory rules require of the runtime folder.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        qputenv(name, dir.toUtf8());
    }
    // Only the name is set; the Desktop folder itself is not created here.
    qputenv("XDG_DESKTOP_DIR", (root_ + QStringLiteral("/home/Desktop")).toUtf8());
    InitProcessValues();
    LoadLanguage(200);
}

TTestEnvironment::~TTestEnvironment() {
    if (!qEnvironmentVariableIsSet("TESSALOOM_KEEP_TEST_FILES"))
        QDir(root_).removeRecursively();
}

QString TTestEnvironment::NewFolder(const QString& hint) {
    // The counter keeps folders apart even when they share a hint: two NewFolder() calls give
    // work/dir-1/ and work/dir-2/.
    const QString dir = root_ + QStringLiteral("/work/%1-%2/").arg(hint).arg(++folders_);
    QDir().mkpath(dir);
    return dir;
}

TTestEnvironment& TestEnvironment() {
    // A function-local static, created on the first call and destroyed at program exit, which is
    // when the root is removed.
    static TTestEnvironment environment;
    return environment;
}

void WriteTestFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write fails the test just as a failed open does.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        qFatal("cannot write test file %s", qPrintable(path));
}

QByteArray ReadTestFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator generator(seed);
    // Four bytes come from each generated word, then one value per leftover byte. Size 10 uses two
    // words for bytes 0 to 7 and two more values for bytes 8 and 9. The same seed and size give
    // the same bytes on the same machine.
    QByteArray data(size, Qt::Uninitialized);
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        const quint32 word = generator.generate();
        memcpy(data.data() + i, &word, 4);
    }
    for (; i < size; ++i)
        data[i] = static_cast<char>(generator.generate());
    return data;
}

QStringList FolderSnapshot(const QString& dir) {
    QStringList entries;
    // Sorted by name, hidden files included and folders left out. Names are appended directly to
    // dir, so dir must end with "/", as NewFolder's folders do.
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        // A failed stat leaves info zeroed, so that file's line shows zeros instead of failing.
        struct stat info {};
        ::stat(QFile::encodeName(dir + name).constData(), &info);
        entries << QStringLiteral("%1 %2 %3.%4 %5 %6")
                       .arg(name)
                       .arg(info.st_size)
                       .arg(info.st_mtim.tv_sec)
                       .arg(info.st_mtim.tv_nsec)
                       .arg(info.st_ino)
                       .arg(QString::fromLatin1(QCryptographicHash::hash(ReadTestFile(dir + name),
                                                                         QCryptographicHash::Sha256)
                                                    .toHex()));
    }
    return entries;
}

int ThreadCountForTest() {
    // On Linux, /proc/self/task holds one folder per thread of the process.
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

// Points HOME, the XDG folders and TMPDIR at fresh folders of one temporary root, so no test
// reads or writes the real user's files. The root is removed when the process ends.
class TTestEnvironment {
public:
    TTestEnvironment();
    ~TTestEnvironment();
    const QString& Root() const { return root_; }
    // A new empty folder under the root, ending with "/".
    QString NewFolder(const QString& hint = QStringLiteral("dir"));

private:
    QString root_;
    int folders_ = 0;
};

TTestEnvironment& TestEnvironment();

// Writes `data` to `path` (creating folders), failing the test on error.
void WriteTestFile(const QString& path, const QByteArray& data);
QByteArray ReadTestFile(const QString& path);
// Deterministic pseudo-random bytes.
QByteArray RandomBytes(qsizetype size, quint32 seed);
// Each file in `dir` with its size, mtime to the nanosecond, inode and a hash of its bytes:
// equal snapshots mean nothing there was touched.
QStringList FolderSnapshot(const QString& dir);
// The threads this process runs now, so a test can tell that none was left behind.
int ThreadCountForTest();

// Like QTEST_MAIN, after pointing the environment at temporary folders. The test program's
// language is English.
#define TESSALOOM_TEST_MAIN(TestClass, AppClass)                                                   \
    int main(int argc, char** argv) {                                                              \
        TestEnvironment();                                                                         \
        AppClass app(argc, argv);                                                                  \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

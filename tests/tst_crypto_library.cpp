/*
 * Checks that libcrypto is loaded lazily: not at start, not by creating or copying a digest
 * object, only when the first bytes are hashed, and that SHA-256 and MD5 then give the expected
 * results. When the library file set by SetCryptoLibraryFile cannot be opened or lacks a needed
 * function, a digest must end the process with a message naming the file and reason. Because that
 * ends the process, the test reruns its own executable as a child, passing the library file and
 * digest through two environment variables, and the parent checks that the child crashed and
 * printed the reason.
 */
#include "engine/checksum/CryptoLibrary.h"
#include "engine/checksum/Sha256.h"
#include "engine/recovery/Md5.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <dlfcn.h>

namespace {
// Set in the child that computes a digest without the library.
const char* const ChildLibrary = "TESSALOOM_TEST_CRYPTO_FILE";
// The child computes MD5 when this is "md5" and SHA-256 otherwise.
const char* const ChildDigest = "TESSALOOM_TEST_CRYPTO_DIGEST";

// RTLD_NOLOAD returns a handle only for a library already in the process, so probing never loads
// it; dlclose drops the reference the probe added.
bool CryptoLoaded() {
    void* handle = ::dlopen("libcrypto.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}
} // namespace

// libcrypto comes in with the first digest, not with the program; without it a digest stops
// the program with the reason rather than giving a made-up value.
class TestCryptoLibrary : public QObject {
    Q_OBJECT

private slots:
    void loadedByTheFirstByteHashed() {
        if (qEnvironmentVariableIsSet(ChildLibrary))
            QSKIP("the child computes a digest only");
        // Slots run in declaration order, so this precedes any digest work in the process.
        QVERIFY2(!CryptoLoaded(), "libcrypto was loaded before any digest");
        TSha256 unused;
        TSha256 copy;
        // The copy of an untouched digest is finalized later with no input, so it must give the
        // empty-input SHA-256.
        copy.CopyFrom(unused);
        QVERIFY2(!CryptoLoaded(), "a digest that took no byte loaded libcrypto");
        TSha256 sha;
        sha.Update("abc", 3);
        QVERIFY(CryptoLoaded());
        QCOMPARE(sha.Final().toHex(),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(copy.Final().toHex(),
                 QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
        const TMd5Digest md5 = TMd5::Of("abc", 3);
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(md5.data()), qsizetype(md5.size())).toHex(),
            QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    }

    void missingLibraryStopsWithTheReason_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no such file, SHA-256")
            << QByteArray("/nonexistent/libcrypto.so.3") << QByteArray("sha256")
            << QStringLiteral("Cannot load /nonexistent/libcrypto.so.3: ");
        QTest::newRow("no such file, MD5")
            << QByteArray("/nonexistent/libcrypto.so.3") << QByteArray("md5")
            << QStringLiteral("Cannot load /nonexistent/libcrypto.so.3: ");
        QTest::newRow("a library without the functions")
            << QByteArray("libz.so.1") << QByteArray("sha256")
            << QStringLiteral("Cannot load libz.so.1: EVP_MD_CTX_new is missing");
    }

    void missingLibraryStopsWithTheReason() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, digest);
        QFETCH(QString, reason);
        if (qEnvironmentVariableIsSet(ChildLibrary)) {
            // A static buffer stays alive for the whole process, so the pointer handed to
            // SetCryptoLibraryFile stays valid whenever it is read.
            static QByteArray childFile = qgetenv(ChildLibrary);
            SetCryptoLibraryFile(childFile.constData());
            if (qgetenv(ChildDigest) == "md5")
                TMd5::Of("abc", 3);
            else
                TSha256().Update("abc", 3);
            // Reached only if the digest returned instead of ending the process.
            QFAIL("a digest was computed without the library");
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildLibrary), QString::fromLocal8Bit(file));
        environment.insert(QString::fromLatin1(ChildDigest), QString::fromLatin1(digest));
        child.setProcessEnvironment(environment);
        // The test log takes the message; the crash handler's backtrace is not wanted.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The "function:tag" argument makes the child run only this test with the current data
        // row, entering the branch above through the environment.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-nocrashhandler"),
                     QStringLiteral("missingLibraryStopsWithTheReason:") +
                         QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(child.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(child.readAll());
        // The child must end abnormally, not exit normally after a failed digest.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains(reason), qPrintable(errors));
    }
};

TESSALOOM_TEST_MAIN(TestCryptoLibrary, QCoreApplication)
#include "tst_crypto_library.moc"

#include "engine/checksum/Sha256.h"
#include "engine/set/SetLock.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The lock file's name is what a split and a join, in either program and either version,
// meet on: it must not change.
class TestSetLock : public QObject {
    Q_OBJECT

private slots:
    void nameAndRefusal() {
        QTemporaryDir runtime, folder;
        QVERIFY(runtime.isValid() && folder.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        const QString stem = QStringLiteral("Übung 1.bin");

        // The name as libcrypto's SHA-256 gave it.
        TSha256 digest;
        const QByteArray key =
            (QDir(folder.path()).canonicalPath() + QLatin1Char('/') + stem).toUtf8();
        digest.Update(key.constData(), static_cast<size_t>(key.size()));
        const QString expected = QStringLiteral("Tessaloom-set-") +
                                 QString::fromLatin1(digest.Final().toHex().left(32)) +
                                 QStringLiteral(".lock");

        {
            TSetLock lock, second;
            QVERIFY(lock.Take(folder.path() + QStringLiteral("/./"), stem));
            QCOMPARE(QDir(runtime.path()).entryList(QDir::Files), QStringList{expected});
            QVERIFY(!second.Take(folder.path(), stem));
        }
        QVERIFY(QDir(runtime.path()).entryList(QDir::Files).isEmpty());
    }
};

TESSALOOM_TEST_MAIN(TestSetLock, QCoreApplication)
#include "tst_set_lock.moc"

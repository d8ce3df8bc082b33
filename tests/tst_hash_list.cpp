// SHA-256 through libcrypto and the sha256sum list format, checked against the tools that
// read such lists: sha256sum -c and shasum -a 256 -c.

#include "base/files/FileError.h"
#include "engine/checksum/Sha256.h"
#include "engine/set/HashList.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

namespace {
// Digest from Qt's own SHA-256, independent of TSha256 and of the list code.
QByteArray Sha(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// Turns the hex text of a row into raw bytes, so it can be compared with a digest.
QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}
} // namespace

class TestHashList : public QObject {
    Q_OBJECT
private slots:
    // Three rows: no bytes, three bytes, and a million bytes, each with its expected digest.
    void knownDigests_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("empty")
            << QByteArray()
            << Hex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b"
                   "855");
        QTest::newRow("abc") << QByteArray("abc")
                             << Hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f2001"
                                    "5ad");
        QTest::newRow("a million a") << QByteArray(1000000, 'a')
                                     << Hex("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d3"
                                            "9ccc7112cd0");
    }

    // Fed in uneven blocks, twice over: Final starts the next digest afresh.
    void knownDigests() {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, digest);
        // One object serves both rounds, so the second round passes only if Final leaves it ready
        // for a new digest.
        TSha256 sha;
        for (int round = 0; round < 2; ++round) {
            // Blocks of 4099 bytes in round 0 and 4100 in round 1; neither is a multiple of
            // SHA-256's 64-byte block, so input often ends in the middle of a block. For the empty
            // row the loop does not run and Final sees no input.
            for (qsizetype at = 0; at < data.size(); at += 4099 + round)
                sha.Update(data.constData() + at,
                           size_t(qMin<qsizetype>(4099 + round, data.size() - at)));
            // Compared as hex, so a failure prints readable text.
            QCOMPARE(sha.Final().toHex(), digest.toHex());
        }
    }

    void content() {
        const QByteArray one = Sha("1"), two = Sha("2"), whole = Sha("12");
        // Each line is the hex digest, two blanks and the name. A name holding a backslash gets
        // the backslash doubled and a backslash before the digest. The whole file's line starts
        // with "# ", names are written as UTF-8, and every line ends with a bare line feed.
        QCOMPARE(
            HashListContent({{QStringLiteral("x.1__"), one}, {QStringLiteral("a\\b.2__"), two}},
                            {QString::fromUtf8("Отчёт.bin"), whole}),
            one.toHex() + "  x.1__\n\\" + two.toHex() + "  a\\\\b.2__\n# " + whole.toHex() + "  " +
                QString::fromUtf8("Отчёт.bin").toUtf8() + "\n");
    }

    // Each row holds a full command line that is split at blanks into the program and its options.
    void readByTheStockTools_data() {
        QTest::addColumn<QString>("tool");
        QTest::newRow("sha256sum") << "sha256sum -c";
        QTest::newRow("shasum") << "shasum -a 256 -c";
    }

    // Names that need care in the list's format pass the tools that check such lists; the
    // whole file's line is a comment they skip until the file is there.
    void readByTheStockTools() {
        QFETCH(QString, tool);
        QStringList command = tool.split(QLatin1Char(' '));
        // A row whose program is not on the PATH is skipped and the other row still runs.
        if (QStandardPaths::findExecutable(command[0]).isEmpty())
            QSKIP(qPrintable(command[0] + QStringLiteral(" is not installed")));
        const QString dir = TestEnvironment().NewFolder(QStringLiteral("tools"));
        QList<THashEntry> entries;
        QByteArray all;
        // Each name holds something special to the list format or to a tool: a backslash, blanks
        // at either end, a leading star or dash, a tab, and characters outside ASCII.
        for (const char* name : {"back\\slash", " leading blank", "*star", "tab\there",
                                 "Ünïcødé 報告", "-dash", "trailing blank "}) {
            // The seed is the number of entries so far, so each file gets different bytes and a
            // different digest.
            const QByteArray data = RandomBytes(300, uint(entries.size()));
            WriteTestFile(dir + QString::fromUtf8(name), data);
            entries << THashEntry{QString::fromUtf8(name), Sha(data)};
            all += data;
        }
        WriteTestFile(dir + QStringLiteral("list.sha256"),
                      HashListContent(entries, {QStringLiteral("whole.bin"), Sha(all)}));
        QProcess process;
        process.setWorkingDirectory(dir);
        // takeFirst removes the program from the list, which then holds the options followed by
        // the list's own name.
        process.start(command.takeFirst(), command << QStringLiteral("list.sha256"));
        QVERIFY(process.waitForFinished());
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(process.exitCode() == 0, qPrintable(out + process.readAllStandardError()));
        // One ": OK" line per file.
        QCOMPARE(out.count(QStringLiteral(": OK\n")), entries.size());
        QVERIFY(!out.contains(QStringLiteral("whole.bin")));

        // Once whole.bin exists, ReadHashList must still return only the entries for the files, in
        // the order they were written.
        WriteTestFile(dir + QStringLiteral("whole.bin"), all);
        THashList list;
        TFileError error;
        QVERIFY(ReadHashList(dir + QStringLiteral("list.sha256"), list, error));
        QCOMPARE(list.entries.size(), entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(list.entries[i].name, entries[i].name);
            QCOMPARE(list.entries[i].digest, entries[i].digest);
        }
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("line");
        // An empty name marks a row whose line must be counted as malformed.
        QTest::addColumn<QString>("name"); // empty: not an entry
        auto row = [](const char* tag, const QByteArray& line, const QString& name) {
            QTest::newRow(tag) << line << name;
        };
        const QByteArray hex = Sha("x").toHex();
        row("text mode", hex + "  a.1__", "a.1__");
        row("binary mode", hex + " *a.1__", "a.1__");
        row("upper-case digits", hex.toUpper() + "  a.1__", "a.1__");
        // Exactly two blanks separate the digest from the name; the third blank and the blanks
        // that follow are part of the name.
        row("blanks kept in the name", hex + "   two  blanks ", " two  blanks ");
        // A backslash before the digest marks the name as escaped, and a doubled backslash in it
        // stands for one.
        row("escaped backslash", "\\" + hex + "  a\\\\b", "a\\b");
        row("escaped line break", "\\" + hex + "  a\\nb", "a\nb");
        // The tagged form "SHA256 (name) = digest": the name may hold parentheses of its own.
        row("tagged", "SHA256 (a (1).bin) = " + hex, "a (1).bin");
        row("escaped tagged", "\\SHA256 (a\\\\b) = " + hex, "a\\b");
        row("UTF-8", hex + "  " + QString::fromUtf8("Отчёт").toUtf8(), QString::fromUtf8("Отчёт"));
        // Rows from here on must yield no entry: a digest of the wrong length or with a non-hex
        // digit, a single separating blank, no name, an escape that is unknown or cut off, or
        // another algorithm's tag.
        row("digit missing", hex.left(63) + "  a", "");
        row("digit too many", hex + "0  a", "");
        row("not hex", "g" + hex.mid(1) + "  a", "");
        row("one blank", hex + " a", "");
        row("no name", hex + "  ", "");
        row("unknown escape", "\\" + hex + "  a\\tb", "");
        row("escape at the end", "\\" + hex + "  a\\", "");
        // A tagged line for another algorithm counts as malformed, not as a comment.
        row("other algorithm", "MD5 (a) = " + Sha("x").left(16).toHex(), "");
    }

    void parse() {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        // Comments, blank lines and CR LF ends around the line change nothing.
        const THashList list =
            ParseHashList("# a comment\r\n\r\n" + line + "\r\n   \n#" + line + "\n");
        if (name.isEmpty()) {
            QCOMPARE(list.entries.size(), 0);
            QCOMPARE(list.malformedLines, 1);
        } else {
            QCOMPARE(list.entries.size(), 1);
            QCOMPARE(list.malformedLines, 0);
            QCOMPARE(list.entries[0].name, name);
            QCOMPARE(list.entries[0].digest, Sha("x"));
        }
    }
};

TESSALOOM_TEST_MAIN(TestHashList, QCoreApplication)

#include "tst_hash_list.moc"

/*
 * Checks how the program registers its file type with a Linux desktop and takes the registration
 * back. RegisterFileType writes a desktop entry and a shared-mime-info package under XDG_DATA_HOME
 * and lines in mimeapps.list under XDG_CONFIG_HOME, and UnregisterFileType removes them. The tests
 * compare the written bytes directly and parse the entry's Exec line with ExecArguments the way a
 * launcher would. Where xdg-mime or gio is installed, they also ask those tools what the desktop
 * now believes, and skip otherwise. init clears the user's registrations before each test, and
 * WriteRecordingProgram provides a real executable whose record shows what a launcher passed to
 * it.
 */
#include "services/ShellFolders.h"
#include "services/ShellIntegration.h"
#include "tests/support/DesktopEntry.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace {
// These paths are read from the environment on every call, so they follow whatever the test
// environment has set.
QString HomeDir() {
    return qEnvironmentVariable("HOME");
}
QString DataHome() {
    return qEnvironmentVariable("XDG_DATA_HOME");
}
QString ConfigHome() {
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}
// The files a registration is expected to write: mimeapps.list in the config home, and the desktop
// entry and the MIME package in the data home.
QString MimeAppsListPath() {
    return ConfigHome() + QStringLiteral("/mimeapps.list");
}
QString TypeEntryPath() {
    return DataHome() + QStringLiteral("/applications/Tessaloom.desktop");
}
QString MimePackagePath() {
    return DataHome() + QStringLiteral("/mime/packages/tessaloom.xml");
}

// Every test registers the '.qvx' extension with the name Tessaloom and passes the same program
// path as both of the first two arguments.
bool RegisterTessaloom(const QString& program) {
    return RegisterFileType(QStringLiteral(".qvx"), program, program, QStringLiteral("Tessaloom"),
                            QStringLiteral("Tessaloom"));
}

// xdg-mime picks its method from the desktop named in XDG_CURRENT_DESKTOP. Without one it reads
// mimeapps.list for defaults but asks file(1) for a file's type, which knows nothing of the
// user's MIME database; as GNOME it asks gio, which does.
QString XdgMime(const QStringList& arguments, const QString& desktop = {}) {
    // The child gets a copy of this process's environment with XDG_CURRENT_DESKTOP removed and set
    // again only when a desktop is asked for, so an inherited value cannot change which method
    // xdg-mime uses.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    if (!desktop.isEmpty())
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    const TToolRun run = RunTool(QStringLiteral("xdg-mime"), arguments, environment);
    // On failure the result is '<failed: ...>' holding the tool's error output, so a QCOMPARE
    // against a type or entry name fails and shows the reason.
    return run.ran && run.exitCode == 0 ? run.output
                                        : QStringLiteral("<failed: %1>").arg(run.errors);
}

// Reads an Exec value the way launchers must: string escapes first, then the argument quoting,
// then "%%". A field code stands alone and unquoted as its own argument; anything else (a stray
// "%", a reserved character outside quotes, a bad escape) makes the line invalid.
std::optional<QStringList> ExecArguments(const QString& raw) {
    // The first pass undoes the string escapes \s, \n, \t, \r and \\; a lone backslash at the very
    // end is kept as it is, and any other escape rejects the line. For example, the raw text
    // 'a\sb' becomes 'a b'.
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('\\') || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        const QChar next = raw[++i];
        if (next == QLatin1Char('s'))
            value += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            value += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            value += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            value += QLatin1Char('\r');
        else if (next == QLatin1Char('\\'))
            value += QLatin1Char('\\');
        else
            return std::nullopt;
    }

    // Each word records whether it began with a double quote, because a field code is valid only
    // when unquoted.
    struct TWord {
        QString text;
        bool quoted = false;
    };
    QList<TWord> words;
    std::optional<TWord> word;
    bool inQuotes = false;
    // Characters that may appear only inside quotes; the space is handled on its own as the
    // separator.
    const QString reserved = QStringLiteral("\t\n\"'\\><~|&;$*?#()`");
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // Inside quotes, a backslash is allowed only before '"', '`', '$' or '\' and yields that
        // character; any other backslash, or one at the end, rejects the line.
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\')) {
                if (i + 1 == value.size() || !QStringLiteral("\"`$\\").contains(value[i + 1]))
                    return std::nullopt;
                word->text += value[++i];
            } else {
                word->text += c;
            }
        } else if (c == QLatin1Char(' ')) {
            // An unquoted space ends the current word; several spaces in a row add no empty words,
            // because word is unset between them.
            if (word)
                words << *word;
            word.reset();
        } else if (c == QLatin1Char('"') && !word) {
            word = TWord{{}, true};
            inQuotes = true;
        } else if (reserved.contains(c)) {
            return std::nullopt;
        } else {
            if (!word)
                word = TWord{};
            word->text += c;
        }
    }
    // An unclosed quote rejects the line.
    if (inQuotes)
        return std::nullopt;
    if (word)
        words << *word;

    // The last pass handles '%': '%%' becomes '%', an unquoted two-character word such as '%f'
    // passes through as a field code, and any other '%' rejects the line. So "/opt/100%% sure/x"
    // yields '/opt/100% sure/x', while a quoted "%f" is rejected.
    QStringList arguments;
    for (const TWord& w : words) {
        QString argument;
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            if (w.text[i] != QLatin1Char('%')) {
                argument += w.text[i];
            } else if (i + 1 < w.text.size() && w.text[i + 1] == QLatin1Char('%')) {
                argument += QLatin1Char('%');
                ++i;
            } else if (!w.quoted && w.text.size() == 2 && w.text[1].isLetter()) {
                argument = w.text;
                ++i;
            } else {
                return std::nullopt;
            }
        }
        arguments << argument;
    }
    return arguments;
}

// A shell script that records its working folder and arguments, one a line, in `record`.
void WriteRecordingProgram(const QString& path, const QString& record) {
    // The script writes to a '.part' file and renames it only once it is complete, so a test
    // polling for the record never reads it half written. The first line is the working folder,
    // followed by one argument per line.
    WriteTestFile(path, "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > '" + record.toUtf8() +
                            ".part' && mv '" + record.toUtf8() + ".part' '" + record.toUtf8() +
                            "'\n");
    // Adds owner execute permission so that launchers and xdg-mime can run the script.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}
} // namespace

class TestShellIntegration : public QObject {
    Q_OBJECT
private slots:
    // Every test starts from a user without registrations.
    void init() {
        // Removes everything a registration or an earlier test may have left: the defaults list,
        // the user folder names, and the whole applications and mime trees in the data home.
        QFile::remove(MimeAppsListPath());
        QFile::remove(ConfigHome() + QStringLiteral("/user-dirs.dirs"));
        QDir(DataHome() + QStringLiteral("/applications")).removeRecursively();
        QDir(DataHome() + QStringLiteral("/mime")).removeRecursively();
    }

    void xdgMimeAnswersWithOurEntry() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime (xdg-utils) is not installed");
        QVERIFY(RegisterTessaloom(QStringLiteral("/opt/My Apps/tessaloom")));
        // A fresh user has no default, so the answer shows the registration made Tessaloom.desktop
        // the default; the program path contains a space.
        QCOMPARE(XdgMime({"query", "default", "application/x-tessaloom"}),
                 QStringLiteral("Tessaloom.desktop"));
    }

    // A default the user chose stays theirs; Tessaloom is still offered among the type's
    // programs. xdg-mime only trusts a mimeapps.list default whose program it can find, so both
    // programs are real.
    void keepsTheDefaultTheUserChose() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime (xdg-utils) is not installed");
        const QString program =
            TestEnvironment().NewFolder(QStringLiteral("bin")) + QStringLiteral("tessaloom");
        WriteRecordingProgram(program, program + QStringLiteral(".args"));
        WriteTestFile(DataHome() + QStringLiteral("/applications/Other.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n"
                      "MimeType=application/x-tessaloom;\n");
        WriteTestFile(MimeAppsListPath(),
                      "[Default Applications]\napplication/x-tessaloom=Other.desktop\n");
        // Confirms the user's choice is in effect before registering, so the identical answer
        // afterwards shows the registration kept it.
        QCOMPARE(XdgMime({"query", "default", "application/x-tessaloom"}),
                 QStringLiteral("Other.desktop"));

        QVERIFY(RegisterTessaloom(program));
        QCOMPARE(XdgMime({"query", "default", "application/x-tessaloom"}),
                 QStringLiteral("Other.desktop"));
        // Registration only offers itself, adding Tessaloom.desktop under Added Associations for
        // the type.
        QVERIFY(
            ReadTestFile(MimeAppsListPath())
                .contains("[Added Associations]\napplication/x-tessaloom=Tessaloom.desktop;\n"));
    }

    void xdgMimeKnowsTheFileType_data() {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("lower case") << "x.qvx";
        // The package declares a lower-case glob, so the upper-case name checks that matching
        // ignores case; the space checks that the name needs no quoting.
        QTest::newRow("upper case and space") << "Big Archive.QVX";
    }
    void xdgMimeKnowsTheFileType() {
        QFETCH(QString, fileName);
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime (xdg-utils) is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty())
            QSKIP("update-mime-database (shared-mime-info) is not installed");
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
            QSKIP("gio (libglib2.0-bin), which xdg-mime asks for file types, is not installed");
        QVERIFY(RegisterTessaloom(QStringLiteral("/opt/My Apps/tessaloom")));
        const QString path = TestEnvironment().NewFolder() + fileName;
        // The content is ordinary text, so only the registered glob on the name can give this
        // type.
        WriteTestFile(path, "movie.avi\r\nmovie.avi\r\n");
        QCOMPARE(XdgMime({"query", "filetype", path}, QStringLiteral("GNOME")),
                 QStringLiteral("application/x-tessaloom"));
    }

    void execLineGivesProgramAndFile_data() {
        QTest::addColumn<QString>("program");
        // The rows cover characters the Exec line must escape or quote: spaces, '%' (including one
        // that looks like the field code '%f'), shell marks, a trailing backslash and a line
        // break.
        QTest::newRow("plain") << "/usr/bin/tessaloom";
        QTest::newRow("space") << "/opt/My Apps/tessaloom";
        QTest::newRow("percent") << "/opt/100% sure/tessaloom";
        QTest::newRow("percent before field letter") << "/opt/x%f/tessaloom";
        QTest::newRow("shell marks") << "/opt/a\"b`c$d\\e'f/tessaloom";
        QTest::newRow("backslash at end") << "/opt/odd\\";
        QTest::newRow("line break") << "/opt/two\nlines/tessaloom";
    }
    void execLineGivesProgramAndFile() {
        QFETCH(QString, program);
        QVERIFY(RegisterTessaloom(program));
        const QMap<QString, QString> keys = DesktopEntryKeys(TypeEntryPath());
        const std::optional<QStringList> arguments = ExecArguments(keys.value("Exec"));
        QVERIFY2(arguments, qPrintable(keys.value("Exec")));
        // Parsed back, the line must give exactly the program path and the unquoted field code,
        // whatever characters the path held.
        QCOMPARE(*arguments, QStringList({program, "%f"}));
        QCOMPARE(keys.value("MimeType"), QStringLiteral("application/x-tessaloom;"));
        VerifyValidDesktopEntry(TypeEntryPath());
    }

    void mimePackageDeclaresTheType() {
        // An upper-case extension and a comment holding XML special characters: the package must
        // lower-case the glob and escape <, & and the quotes, while the entry's Comment keeps the
        // text as given.
        QVERIFY(RegisterFileType(".QVX", "/opt/tessaloom", "/opt/tessaloom", "Tessaloom",
                                 "Descriptor <& \"pieces\">"));
        QCOMPARE(ReadTestFile(MimePackagePath()),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                            "shared-mime-info\">\n"
                            "  <mime-type type=\"application/x-tessaloom\">\n"
                            "    <comment>Descriptor &lt;&amp; &quot;pieces&quot;&gt;</comment>\n"
                            "    <glob pattern=\"*.qvx\"/>\n"
                            "  </mime-type>\n"
                            "</mime-info>\n"));
        QCOMPARE(DesktopEntryKeys(TypeEntryPath()).value("Comment"),
                 QStringLiteral("Descriptor <& \"pieces\">"));
        VerifyValidDesktopEntry(TypeEntryPath());
    }

    // A real launcher starts the program with the opened file, whatever characters its path
    // holds. GLib looks the program up before undoing "%%", so this path holds no "%"; the
    // unquoting test above covers that.
    void launcherStartsTheProgram() {
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
            QSKIP("gio (libglib2.0-bin) is not installed");
        const QString root = TestEnvironment().NewFolder(QStringLiteral("launch"));
        // The folder name holds double quotes, '$HOME', backticks, single quotes, a backslash and
        // parentheses, all of which must reach the program unchanged.
        const QString program = root + QStringLiteral("My \"Apps\" $HOME `x` 'q' \\ (1)/prog");
        const QString record = root + QStringLiteral("record");
        WriteRecordingProgram(program, record);
        // The opened file's name also holds a space and a '$'.
        const QString file = root + QStringLiteral("a b$c.qvx");
        WriteTestFile(file, "x");
        QVERIFY(RegisterTessaloom(program));

        const TToolRun run = RunTool(QStringLiteral("gio"), {"launch", TypeEntryPath(), file});
        QVERIFY2(run.ran && run.exitCode == 0, qPrintable(run.errors));
        // The program may still be running when gio returns, so the test polls for the record for
        // up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
        QStringList recorded = QString::fromUtf8(ReadTestFile(record)).split('\n');
        // Splitting on line breaks leaves an empty last item after the final break, and the first
        // line is the working folder, so only the arguments remain to compare.
        recorded.removeLast();
        recorded.removeFirst(); // the launcher's own folder
        QCOMPARE(recorded, QStringList{file});
    }

    void mimeAppsListKeepsOtherLines_data() {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QByteArray>("expected");
        // With no file at all, both groups are written, each naming Tessaloom.desktop, with a
        // blank line between them.
        QTest::newRow("no file") << QByteArray()
                                 << QByteArray("[Default Applications]\n"
                                               "application/x-tessaloom=Tessaloom.desktop\n\n"
                                               "[Added Associations]\n"
                                               "application/x-tessaloom=Tessaloom.desktop;\n");
        const QByteArray userChoice = "# chosen by hand\n"
                                      "[Default Applications]\n"
                                      "text/plain=editor.desktop\n"
                                      "application/x-tessaloom=Other.desktop\n"
                                      "image/png=viewer.desktop;\n"
                                      "\n"
                                      "[Added Associations]\n"
                                      "application/x-tessaloom=Other.desktop;Tessaloom.desktop;\n"
                                      "text/plain=editor.desktop;\n"
                                      "\n"
                                      "[Removed Associations]\n"
                                      "image/png=paint.desktop;\n";
        // When the user chose another default and Tessaloom is already offered, the file comes
        // back byte for byte, including the comment, other types and Removed Associations.
        QTest::newRow("user's choice among others") << userChoice << userChoice;
        // Tessaloom is put first in the Added Associations list, ahead of the entries already
        // there, and the existing default with its trailing ';' is left as written.
        QTest::newRow("other default, Tessaloom not yet offered")
            << QByteArray("[Default Applications]\n"
                          "application/x-tessaloom=Other.desktop;\n"
                          "\n"
                          "[Added Associations]\n"
                          "application/x-tessaloom=Other.desktop;\n")
            << QByteArray("[Default Applications]\n"
                          "application/x-tessaloom=Other.desktop;\n"
                          "\n"
                          "[Added Associations]\n"
                          "application/x-tessaloom=Tessaloom.desktop;Other.desktop;\n");
        // An empty default counts as no default, so Tessaloom becomes the default.
        QTest::newRow("empty default")
            << QByteArray("[Default Applications]\napplication/x-tessaloom=\n")
            << QByteArray("[Default Applications]\n"
                          "application/x-tessaloom=Tessaloom.desktop\n\n"
                          "[Added Associations]\n"
                          "application/x-tessaloom=Tessaloom.desktop;\n");
        // A final line break is supplied first, then the missing groups are appended after a blank
        // line.
        QTest::newRow("groups missing, no final line break")
            << QByteArray("[Removed Associations]\nimage/png=paint.desktop;")
            << QByteArray("[Removed Associations]\nimage/png=paint.desktop;\n\n"
                          "[Default Applications]\n"
                          "application/x-tessaloom=Tessaloom.desktop\n\n"
                          "[Added Associations]\n"
                          "application/x-tessaloom=Tessaloom.desktop;\n");
        // Repeated keys, including one written with spaces around '=', merge into a single line:
        // Tessaloom first, then the earlier values in order without duplicates (A, then B). The
        // missing default key is added at the end of its group.
        QTest::newRow("key missing, repeated key lines")
            << QByteArray("[Default Applications]\n"
                          "text/plain=editor.desktop\n"
                          "\n"
                          "[Added Associations]\n"
                          "application/x-tessaloom=A.desktop;\n"
                          "text/plain=editor.desktop;\n"
                          "application/x-tessaloom = B.desktop;A.desktop\n")
            << QByteArray("[Default Applications]\n"
                          "text/plain=editor.desktop\n"
                          "application/x-tessaloom=Tessaloom.desktop\n"
                          "\n"
                          "[Added Associations]\n"
                          "application/x-tessaloom=Tessaloom.desktop;A.desktop;B.desktop;\n"
                          "text/plain=editor.desktop;\n");
    }
    void mimeAppsListKeepsOtherLines() {
        QFETCH(QByteArray, existing);
        QFETCH(QByteArray, expected);
        // A null array stands for no file at all, which is different from an empty file.
        if (!existing.isNull())
            WriteTestFile(MimeAppsListPath(), existing);
        QVERIFY(RegisterTessaloom(QStringLiteral("/opt/My Apps/tessaloom")));
        QCOMPARE(ReadTestFile(MimeAppsListPath()), expected);
    }

    void registeringTwiceWritesTheSameBytes() {
        WriteTestFile(MimeAppsListPath(), "[Default Applications]\ntext/plain=editor.desktop\n");
        QVERIFY(RegisterTessaloom(QStringLiteral("/opt/My Apps/tessaloom")));
        // Registering again with the same program must leave all three files byte for byte as they
        // were.
        const QStringList paths = {MimeAppsListPath(), TypeEntryPath(), MimePackagePath()};
        QList<QByteArray> first;
        for (const QString& path : paths)
            first << ReadTestFile(path);
        QVERIFY(RegisterTessaloom(QStringLiteral("/opt/My Apps/tessaloom")));
        for (qsizetype i = 0; i < paths.size(); ++i) {
            // Checks that each file was really written, so two empty reads cannot pass as equal.
            QVERIFY(!first[i].isEmpty());
            QCOMPARE(ReadTestFile(paths[i]), first[i]);
        }
    }

    // The entry claims its own type alone, yet stands in the menus, where file managers find
    // it for any file under "Open With" (GLib lists all such programs for any file).
    void entryIsOfferedForAnyFileButClaimsNoOtherType() {
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
            QSKIP("gio (libglib2.0-bin) is not installed");
        const QString program =
            TestEnvironment().NewFolder(QStringLiteral("bin")) + QStringLiteral("tessaloom");
        WriteRecordingProgram(program, program + QStringLiteral(".args"));
        QVERIFY(RegisterTessaloom(program));
        const QMap<QString, QString> keys = DesktopEntryKeys(TypeEntryPath());
        QCOMPARE(keys.value("MimeType"), QStringLiteral("application/x-tessaloom;"));
        // Without a NoDisplay key, the entry stays visible in menus.
        QVERIFY(!keys.contains("NoDisplay"));
        const TToolRun octetStream =
            RunTool(QStringLiteral("gio"), {"mime", "application/octet-stream"});
        // gio mime lists the handlers for a type; Tessaloom must not be among those for
        // application/octet-stream.
        QVERIFY2(!octetStream.output.contains(QStringLiteral("Tessaloom")),
                 qPrintable(octetStream.output));
        // The data home's cache must not mention octet-stream either.
        QVERIFY2(!ReadTestFile(DataHome() + "/applications/mimeinfo.cache").contains("octet"),
                 ReadTestFile(DataHome() + "/applications/mimeinfo.cache").constData());
    }

    // What earlier versions wrote at every start: the type, its entry, an "Open With" entry
    // for any file and the desktop's cache that made it the opener of every unknown file.
    // A start removes that last entry; --unregister removes everything, other programs'
    // lines left as they were.
    void earlierRegistrationIsTakenBack_data() {
        QTest::addColumn<bool>("unregister");
        QTest::newRow("start") << false;
        QTest::newRow("unregister") << true;
    }
    void earlierRegistrationIsTakenBack() {
        QFETCH(bool, unregister);
        const QString applications = DataHome() + QStringLiteral("/applications/");
        const QString legacy = applications + QStringLiteral("Tessaloom-sendto.desktop");
        const QString cache = applications + QStringLiteral("mimeinfo.cache");
        // Another program's added association for the type must survive both the start and the
        // unregister path.
        WriteTestFile(MimeAppsListPath(), "[Default Applications]\n"
                                          "text/plain=editor.desktop\n"
                                          "\n"
                                          "[Added Associations]\n"
                                          "application/x-tessaloom=Other.desktop;\n");
        // A current registration is made first, then the sendto entry, another program's entry and
        // a cache listing both are laid over it.
        QVERIFY(RegisterTessaloom(QStringLiteral("/opt/old build/tessaloom")));
        WriteTestFile(legacy, "[Desktop Entry]\nType=Application\nName=Tessaloom\n"
                              "Exec=/opt/old/tessaloom %F\n"
                              "MimeType=application/octet-stream;\nNoDisplay=true\n");
        WriteTestFile(applications + QStringLiteral("Other.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
                      "MimeType=application/x-tessaloom;text/plain;\n");
        // The cache lists the sendto entry for octet-stream and both entries for the program's
        // type.
        WriteTestFile(cache, "[MIME Cache]\n"
                             "application/octet-stream=Tessaloom-sendto.desktop;\n"
                             "application/x-tessaloom=Tessaloom.desktop;Other.desktop;\n"
                             "text/plain=Other.desktop;\n");

        if (unregister) {
            QVERIFY(UnregisterFileType(QStringLiteral("Tessaloom")));
        } else {
            QVERIFY(RegisterTessaloom(QStringLiteral("/opt/old build/tessaloom")));
        }
        QVERIFY(!QFileInfo::exists(legacy));
        QVERIFY(QFileInfo::exists(applications + QStringLiteral("Other.desktop")));
        if (!unregister) {
            // Edited in place, or rebuilt by the desktop's tool where that is installed.
            const QByteArray rest = ReadTestFile(cache);
            QVERIFY2(!rest.contains("sendto") && rest.contains("text/plain=Other.desktop;"),
                     rest.constData());
            return;
        }
        // Unregistering drops the octet-stream line and removes Tessaloom.desktop from the type's
        // list, keeping Other.desktop and every other type's lines.
        QCOMPARE(ReadTestFile(cache), QByteArray("[MIME Cache]\n"
                                                 "application/x-tessaloom=Other.desktop;\n"
                                                 "text/plain=Other.desktop;\n"));
        QVERIFY(!QFileInfo::exists(TypeEntryPath()));
        QVERIFY(!QFileInfo::exists(DataHome() + QStringLiteral("/mime")));
        // mimeapps.list loses only Tessaloom's own lines, so it reads back exactly as it was
        // before the registration.
        QCOMPARE(ReadTestFile(MimeAppsListPath()),
                 QByteArray("[Default Applications]\n"
                            "text/plain=editor.desktop\n"
                            "\n"
                            "[Added Associations]\n"
                            "application/x-tessaloom=Other.desktop;\n"));

        // Once nothing else is listed the cache goes too, and a second run finds nothing to do.
        QFile::remove(applications + QStringLiteral("Other.desktop"));
        // Once the sendto line is removed this cache lists nothing, so the whole file is deleted.
        WriteTestFile(cache, "[MIME Cache]\napplication/octet-stream=Tessaloom-sendto.desktop;\n");
        QVERIFY(UnregisterFileType(QStringLiteral("Tessaloom")));
        QVERIFY(!QFileInfo::exists(cache));
        // Unregistering again, with nothing left to remove, still reports success.
        QVERIFY(UnregisterFileType(QStringLiteral("Tessaloom")));
    }

    // An installed package declares the type and the entry for every user. The program it
    // installed then writes nothing of its own, whether the entry names it by path or by a name
    // found on PATH, and whatever the user's own entry says; any other copy of the program
    // still registers itself for the user.
    void systemRegistrationServesTheProgramItInstalled_data() {
        QTest::addColumn<QString>("systemExec"); // "{bin}" stands for the installed folder
        QTest::addColumn<bool>("systemPackage");
        QTest::addColumn<QString>("userEntryExec"); // empty: the user has none
        QTest::addColumn<bool>("writesUserFiles");
        // An installed entry that starts this program, by its path or by a name PATH resolves to
        // it, means the user files are skipped.
        QTest::newRow("entry names the program by path")
            << "\"{bin}tessaloom\" %f" << true << "" << false;
        QTest::newRow("entry names it by name, found on PATH")
            << "tessaloom %f" << true << "" << false;
        QTest::newRow("user's own copy of the entry starts it too")
            << "tessaloom %f" << true << "\"{bin}tessaloom\" %f" << false;
        // An installed entry that starts a different path leaves this copy to register itself for
        // the user.
        QTest::newRow("system entry starts another copy")
            << "/usr/games/tessaloom %f" << true << "" << true;
        // Without the system MIME package the type counts as undeclared, so the user files are
        // written even though the entry matches.
        QTest::newRow("type not declared by the system") << "tessaloom %f" << false << "" << true;
        // The user's own entry is theirs to keep (or to take back with --unregister).
        QTest::newRow("user's entry starts an older copy")
            << "tessaloom %f" << true << "/home/old/build/tessaloom %f" << false;
    }
    void systemRegistrationServesTheProgramItInstalled() {
        QFETCH(QString, systemExec);
        QFETCH(bool, systemPackage);
        QFETCH(QString, userEntryExec);
        QFETCH(bool, writesUserFiles);
        // The folder names contain spaces, so an Exec value naming the program by path must quote
        // it, as the first row does.
        const QString bin = TestEnvironment().NewFolder(QStringLiteral("prefix bin"));
        const QString program = bin + QStringLiteral("tessaloom");
        WriteRecordingProgram(program, program + QStringLiteral(".args"));
        const QString system = TestEnvironment().NewFolder(QStringLiteral("system share"));
        const QByteArray entryStart = "[Desktop Entry]\nType=Application\nName=Tessaloom\nExec=";
        // '{bin}' in the row's Exec text is replaced by the program's folder before the system
        // entry is written.
        WriteTestFile(system + QStringLiteral("applications/Tessaloom.desktop"),
                      entryStart + QString(systemExec).replace("{bin}", bin).toUtf8() +
                          "\nMimeType=application/x-tessaloom;\n");
        if (systemPackage)
            WriteTestFile(system + QStringLiteral("mime/packages/tessaloom.xml"), "<mime-info/>\n");
        if (!userEntryExec.isEmpty())
            WriteTestFile(TypeEntryPath(),
                          entryStart + QString(userEntryExec).replace("{bin}", bin).toUtf8() +
                              "\n");
        // Captured so that rows expecting no writes can check the user's entry, present or not, is
        // left byte for byte.
        const QByteArray userEntryBefore = ReadTestFile(TypeEntryPath());

        const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
        const QByteArray savedPath = qgetenv("PATH");
        // XDG_DATA_DIRS is pointed at the test's system folder and the program's folder is put
        // first on PATH only around the call; both are restored before any QVERIFY can return
        // early.
        qputenv("XDG_DATA_DIRS", system.toUtf8());
        qputenv("PATH", bin.toUtf8() + ':' + savedPath);
        const bool registered = RegisterTessaloom(program);
        qputenv("XDG_DATA_DIRS", savedDirs);
        qputenv("PATH", savedPath);

        QVERIFY(registered);
        QCOMPARE(QFile::exists(MimePackagePath()), writesUserFiles);
        QCOMPARE(QFile::exists(MimeAppsListPath()), writesUserFiles);
        // When user files are written, the user's entry must start this program with '%f'.
        if (writesUserFiles)
            QCOMPARE(ExecArguments(DesktopEntryKeys(TypeEntryPath()).value("Exec")),
                     QStringList({program, "%f"}));
        else
            QCOMPARE(ReadTestFile(TypeEntryPath()), userEntryBefore);
    }

    void specialFolders_data() {
        QTest::addColumn<int>("folderId");
        QTest::addColumn<QString>("expected");
        // Home-based folders end in a slash; both application data folders map to the data home,
        // and send-to and programs both map to its applications folder.
        const QString home = HomeDir() + QLatin1Char('/');
        const QString data = DataHome() + QLatin1Char('/');
        QTest::newRow("desktop") << ShellFolder::Desktop << home + "Desktop/";
        QTest::newRow("documents") << ShellFolder::Documents << home + "Documents/";
        QTest::newRow("send to") << ShellFolder::SendTo << data + "applications/";
        QTest::newRow("programs") << ShellFolder::Programs << data + "applications/";
        QTest::newRow("application data") << ShellFolder::AppData << data;
        QTest::newRow("local application data") << ShellFolder::LocalAppData << data;
        QTest::newRow("pictures") << ShellFolder::Pictures << home + "Pictures/";
        QTest::newRow("music") << ShellFolder::Music << home + "Music/";
        QTest::newRow("videos") << ShellFolder::Videos << home + "Videos/";
        QTest::newRow("home") << ShellFolder::Home << home;
        // Ids that are not in the table, including negative and large ones, give an empty string.
        QTest::newRow("unknown") << 1 << QString();
        QTest::newRow("negative") << -1 << QString();
        QTest::newRow("beyond the last") << 99 << QString();
    }
    void specialFolders() {
        QFETCH(int, folderId);
        QFETCH(QString, expected);
        QCOMPARE(SpecialFolderPath(folderId), expected);
    }

    // A desktop in another language names its folders in user-dirs.dirs; nothing is created.
    void specialFoldersFollowUserDirs() {
        // A file in user-dirs.dirs format, with a comment line and $HOME inside quoted values,
        // names the Desktop and Music folders.
        WriteTestFile(ConfigHome() + QStringLiteral("/user-dirs.dirs"),
                      "# written by the session\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
        QCOMPARE(SpecialFolderPath(ShellFolder::Desktop), HomeDir() + "/Schreibtisch/");
        QCOMPARE(SpecialFolderPath(ShellFolder::Music), HomeDir() + "/Musik/");
        // Looking up a folder does not create it.
        QVERIFY(!QFileInfo::exists(HomeDir() + "/Schreibtisch"));
    }
};

TESSALOOM_TEST_MAIN(TestShellIntegration, QCoreApplication)
#include "tst_shell_integration.moc"

#include "services/ShellIntegration.h"
#include "tests/support/DesktopEntry.h"
#include "tests/support/InstalledTree.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <memory>

// The installed menu entry, file type and software centres' page as the desktop reads them:
// the validators, the twelve languages, releases and screenshots, the file type and default
// program a system-wide installation gives a user who never started the program, and the
// program's own registration for its user beside it.

namespace {
const QString kDataDir = QStringLiteral(TESSALOOM_INSTALL_DATADIR "/");

// The translated languages besides English, in the names desktop files use.
const QStringList kLanguages = {"de", "fr",    "it",    "es", "nl", "ar",
                                "el", "zh_TW", "pt_BR", "vi", "fa"};

// The text of every `element` in an XML file, by its xml:lang ("" for none), in order; an
// element's attribute `attribute` instead of its text when one is named.
QList<std::pair<QString, QString>> XmlValues(const QString& path, const QString& element,
                                             const QString& attribute = {}) {
    QList<std::pair<QString, QString>> values;
    QXmlStreamReader xml(ReadTestFile(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != element)
            continue;
        const QString lang = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        values.append({lang, attribute.isEmpty()
                                 ? xml.readElementText(QXmlStreamReader::IncludeChildElements)
                                 : xml.attributes().value(attribute).toString()});
    }
    return values;
}

QString XmlValue(const QString& path, const QString& element, const QString& lang) {
    for (const auto& [valueLang, value] : XmlValues(path, element))
        if (valueLang == lang)
            return value;
    return {};
}
} // namespace

class TestDesktopFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<TInstalledTree> tree_;
    QString entry_, metainfo_, mimePackage_;

    // A session of a user who never started the program, on a system where the tree is
    // installed: the tree's data folder first, then the system's for the base MIME types.
    QProcessEnvironment Session() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           tree_->Path(kDataDir) + QStringLiteral(":/usr/share"));
        environment.insert(QStringLiteral("PATH"), tree_->Path(TESSALOOM_INSTALL_BINDIR) +
                                                       QLatin1Char(':') +
                                                       environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        return environment;
    }

private slots:
    void initTestCase() {
        // xdg-mime splits the data folders at blanks, so this prefix has none (the install test
        // takes one with blanks).
        tree_ = std::make_unique<TInstalledTree>(
            TestEnvironment().NewFolder(QStringLiteral("system")) + QStringLiteral("usr"));
        QVERIFY2(tree_->Installed(), qPrintable(tree_->Log()));
        entry_ = tree_->Path(kDataDir + "applications/Tessaloom.desktop");
        metainfo_ = tree_->Path(kDataDir + "metainfo/" TESSALOOM_COMPONENT_ID ".metainfo.xml");
        mimePackage_ = tree_->Path(kDataDir + "mime/packages/tessaloom.xml");
    }

    void desktopEntryIsValid() {
        const QMap<QString, QString> keys = DesktopEntryKeys(entry_);
        QCOMPARE(keys.value("Exec"), QStringLiteral("tessaloom %f"));
        QCOMPARE(keys.value("MimeType"), QStringLiteral("application/x-tessaloom;"));
        QCOMPARE(keys.value("Icon"), QStringLiteral("tessaloom"));
        if (!HaveTool(QStringLiteral("desktop-file-validate")))
            QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
        VerifyValidDesktopEntry(entry_);
    }

    // appstreamcli fails on errors and warnings; its infos (the example domain is no known
    // top-level domain) pass.
    void metainfoIsValid() {
        if (!HaveTool(QStringLiteral("appstreamcli")))
            QSKIP("appstreamcli (appstream) is not installed");
        const TToolRun file =
            RunTool(QStringLiteral("appstreamcli"), {"validate", "--no-net", metainfo_});
        QVERIFY2(file.Succeeded(), qPrintable(file.output + file.errors));
        // The tree as a whole: the metainfo's desktop entry and icon are where it says.
        const TToolRun tree =
            RunTool(QStringLiteral("appstreamcli"), {"validate-tree", "--no-net", tree_->Prefix()});
        QVERIFY2(tree.Succeeded(), qPrintable(tree.output + tree.errors));
    }

    void everyLanguageIsTranslated_data() {
        QTest::addColumn<QString>("lang");
        for (const QString& lang : kLanguages)
            QTest::newRow(qPrintable(lang)) << lang;
    }
    void everyLanguageIsTranslated() {
        QFETCH(QString, lang);
        const QMap<QString, QString> keys = DesktopEntryKeys(entry_);
        for (const QString key : {"GenericName", "Comment", "Keywords"}) {
            const QString translated = keys.value(key + '[' + lang + ']');
            QVERIFY2(!translated.isEmpty(), qPrintable(key));
            QVERIFY(translated != keys.value(key));
        }
        // The software centre's summary is the menu's comment.
        QCOMPARE(XmlValue(metainfo_, "summary", lang), keys.value("Comment[" + lang + ']'));
        QVERIFY(!XmlValue(mimePackage_, "comment", lang).isEmpty());
    }

    // Every version has its release entry, newest first: the newest is this build's, and the
    // Debian packages are built under the same version.
    void newestReleaseIsTheProjectVersion() {
        const auto versions = XmlValues(metainfo_, "release", "version");
        const auto dates = XmlValues(metainfo_, "release", "date");
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.first().second, QStringLiteral(TESSALOOM_VERSION));
        for (qsizetype i = 1; i < dates.size(); ++i)
            QVERIFY(dates[i - 1].second >= dates[i].second);
        // The first line of debian/changelog: "tessaloom (VERSION) DISTRIBUTION; urgency=..."
        const QString changelog = QString::fromUtf8(
            ReadTestFile(QStringLiteral(TESSALOOM_SOURCE_DIR "/debian/changelog")));
        QCOMPARE(changelog.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(')'), 0, 0),
                 QStringLiteral("tessaloom (" TESSALOOM_VERSION));
    }

    // The software centre shows pictures of docs/screenshots under their own names, each once.
    void screenshotsAreInDocs() {
        QStringList named;
        for (const auto& [lang, url] : XmlValues(metainfo_, "image")) {
            QVERIFY2(url.startsWith(QLatin1String("https://")), qPrintable(url));
            named << url.section('/', -1);
        }
        QCOMPARE(named.size(), 6);
        QCOMPARE(named.removeDuplicates(), 0);
        for (const QString& name : named)
            QVERIFY2(QFileInfo::exists(TESSALOOM_SOURCE_DIR "/docs/screenshots/" + name),
                     qPrintable(name));
    }

    // A user who never started the program: .qvx files in any letter case are the type, and
    // the installed entry is its default.
    void systemWideTypeAndDefault_data() {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("lower case") << "set.qvx";
        QTest::newRow("upper case and blank") << "Big Set.QVX";
    }
    void systemWideTypeAndDefault() {
        QFETCH(QString, fileName);
        for (const char* tool :
             {"update-mime-database", "update-desktop-database", "xdg-mime", "gio"})
            if (!HaveTool(QString::fromLatin1(tool)))
                QSKIP(qPrintable(QString::fromLatin1(tool) + " is not installed"));
        // What the package's maintainer script does after unpacking.
        QVERIFY(RunTool("update-mime-database", {tree_->Path(kDataDir + "mime")}).Succeeded());
        QVERIFY(RunTool("update-desktop-database", {tree_->Path(kDataDir + "applications")})
                    .Succeeded());
        const QString file = TestEnvironment().NewFolder() + fileName;
        WriteTestFile(file, "movie.avi\r\nmovie.avi\r\n");
        const TToolRun type = RunTool("xdg-mime", {"query", "filetype", file}, Session());
        QCOMPARE(type.output, QStringLiteral("application/x-tessaloom"));
        const TToolRun opener =
            RunTool("xdg-mime", {"query", "default", "application/x-tessaloom"}, Session());
        QCOMPARE(opener.output, QStringLiteral("Tessaloom.desktop"));
        QVERIFY(!QFileInfo::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list"));
    }

    // At start the installed program finds the system's entry starting it and writes nothing
    // for its user. Another copy (a build folder, say) registers under the same entry id,
    // which then stands in the menu in place of the system's: one entry, never two.
    void programRegistrationBesideTheSystems() {
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        const QString userEntry = dataHome + QStringLiteral("/applications/Tessaloom.desktop");
        const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
        const QByteArray savedPath = qgetenv("PATH");
        qputenv("XDG_DATA_DIRS", Session().value("XDG_DATA_DIRS").toUtf8());
        qputenv("PATH", Session().value("PATH").toUtf8());
        const QString installed = tree_->Path(TESSALOOM_INSTALL_BINDIR "/tessaloom");
        const QString other = QStringLiteral(TESSALOOM_BUILD_DIR "/app/tessaloom");
        const bool installedRegistered =
            RegisterFileType(".qvx", installed, "tessaloom", "Tessaloom", "Tessaloom");
        const bool userFilesAfterInstalled =
            QFileInfo::exists(userEntry) || QFileInfo::exists(dataHome + "/mime");
        const bool otherRegistered =
            RegisterFileType(".qvx", other, "tessaloom", "Tessaloom", "Tessaloom");
        qputenv("XDG_DATA_DIRS", savedDirs);
        qputenv("PATH", savedPath);

        QVERIFY(installedRegistered);
        QVERIFY(!userFilesAfterInstalled);
        QVERIFY(otherRegistered);
        QVERIFY(ReadTestFile(userEntry).contains(other.toUtf8()));
        QCOMPARE(QDir(dataHome + "/applications").entryList({"*.desktop"}),
                 QStringList{"Tessaloom.desktop"});
    }

    // `tessaloom --unregister`, with no display to open a window on, takes back what a start of
    // another copy and the "Open With" entry of earlier versions wrote for the user: an unknown
    // binary file opens as it did before.
    void unregisterTakesBackTheUsersRegistration() {
        if (!HaveTool(QStringLiteral("xdg-mime")))
            QSKIP("xdg-mime (xdg-utils) is not installed");
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        const QString mimeApps = qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
        const QString applications = dataHome + QStringLiteral("/applications/");
        QDir(applications).removeRecursively();
        QDir(dataHome + "/mime").removeRecursively();
        QFile::remove(mimeApps);
        QProcessEnvironment generic = QProcessEnvironment::systemEnvironment();
        generic.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        const auto defaultFor = [&](const QString& type) {
            return RunTool(QStringLiteral("xdg-mime"), {"query", "default", type}, generic).output;
        };
        const QString before = defaultFor(QStringLiteral("application/octet-stream"));
        const QString typeBefore = defaultFor(QStringLiteral("application/x-tessaloom"));

        QVERIFY(RegisterFileType(".qvx", TESSALOOM_BUILD_DIR "/app/tessaloom", "tessaloom",
                                 "Tessaloom", "Tessaloom"));
        WriteTestFile(applications + "Tessaloom-sendto.desktop",
                      "[Desktop Entry]\nType=Application\nName=Tessaloom\nExec=tessaloom %F\n"
                      "MimeType=application/octet-stream;\nNoDisplay=true\n");
        if (HaveTool(QStringLiteral("update-desktop-database")))
            QVERIFY(RunTool("update-desktop-database", {applications}).Succeeded());
        else
            WriteTestFile(applications + "mimeinfo.cache",
                          "[MIME Cache]\napplication/octet-stream=Tessaloom-sendto.desktop;\n"
                          "application/x-tessaloom=Tessaloom.desktop;\n");
        QCOMPARE(defaultFor(QStringLiteral("application/octet-stream")),
                 QStringLiteral("Tessaloom-sendto.desktop"));

        QProcessEnvironment noDisplay = Session();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            noDisplay.remove(QString::fromLatin1(name));
        const TToolRun run = RunTool(tree_->Path(TESSALOOM_INSTALL_BINDIR "/tessaloom"),
                                     {"--unregister"}, noDisplay);
        QVERIFY2(run.Succeeded(), qPrintable(run.errors));
        QCOMPARE(QDir(applications).entryList(QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(dataHome + "/mime"));
        QVERIFY(!ReadTestFile(mimeApps).contains("Tessaloom"));
        QCOMPARE(defaultFor(QStringLiteral("application/octet-stream")), before);
        QCOMPARE(defaultFor(QStringLiteral("application/x-tessaloom")), typeBefore);
    }
};

TESSALOOM_TEST_MAIN(TestDesktopFiles, QCoreApplication)
#include "tst_desktop_files.moc"

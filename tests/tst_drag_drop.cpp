#include "base/files/FilePaths.h"
#include "services/VXDragDrop.h"
#include "services/VXGetFolderPath.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <stdexcept>

namespace {
// A window with its own event handling, to see what reaches it past the drop target: it counts
// key presses and takes text drags itself. A label covers its middle, where drops land, so every
// drop also checks that a window's controls pass files on to the window.
class TRecordingWindow : public QWidget {
public:
    TRecordingWindow() {
        resize(200, 120);
        auto* label = new QLabel(QStringLiteral("drop here"), this);
        label->setGeometry(50, 30, 100, 60);
    }
    int keyPresses = 0;
    QStringList ownDrops; // what its own drop handling received: text or URLs

protected:
    void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        const QMimeData* mime = event->mimeData();
        ownDrops << (mime->hasUrls() ? QUrl::toStringList(mime->urls()).join(QLatin1Char(' '))
                                     : mime->text());
        event->acceptProposedAction();
    }
};

struct TDragOutcome {
    bool enterAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags `data` onto the middle of `window` the way the desktop's drag does: the events go to
// the native window, which picks the widget under the cursor that accepts drops (or its nearest
// parent that does). The drop follows only when the enter was accepted; otherwise the drag
// leaves again.
TDragOutcome DragOnto(QWidget& window, const QMimeData& data,
                      Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    TDragOutcome outcome;
    QWindow* native = window.windowHandle();
    const QPointF middle(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(middle.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &enter);
    outcome.enterAccepted = enter.isAccepted();
    if (!outcome.enterAccepted) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(native, &leave);
        return outcome;
    }
    QDropEvent drop(middle, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(native, &drop);
    outcome.dropAccepted = drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

std::unique_ptr<QMimeData> FileDrag(const QList<QUrl>& urls) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

// The program shows the errors that no handler caught from the application's notify(), the one
// place every event passes through; this one only remembers them.
class TErrorCatchingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            uncaught << QString::fromUtf8(error.what());
            return false;
        }
    }
    QStringList uncaught;
};

// Answers the next folder dialog from the event loop: records what it showed, then either
// picks `choice` (an existing folder) or, with an empty choice, cancels.
class TFolderDialogAnswer : public QObject {
public:
    explicit TFolderDialogAnswer(QString choice) : choice_(std::move(choice)) {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
        timer_.start();
    }
    bool shown = false;
    QString title, startFolder;
    bool dirsOnly = false;
    QWidget* owner = nullptr;

private:
    void Answer() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer_.stop();
        shown = true;
        title = dialog->windowTitle();
        startFolder = dialog->directory().absolutePath();
        dirsOnly = dialog->testOption(QFileDialog::ShowDirsOnly);
        owner = dialog->parentWidget();
        if (choice_.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(choice_);
        // Through QDialog: the file dialog's own accept() checks the choice like its OK button.
        static_cast<QDialog*>(dialog)->accept();
    }
    QString choice_;
    QTimer timer_;
};
} // namespace

class TestDragDrop : public QObject {
    Q_OBJECT
    QString files_; // a folder with a few real files and a sub-folder
private slots:
    void initTestCase() {
        files_ = TestEnvironment().NewFolder(QStringLiteral("dropped"));
        for (const char* name : {"a.bin", "b.bin", "c.bin", "space and ü.txt"})
            WriteTestFile(files_ + QString::fromUtf8(name), "x");
        QVERIFY(QDir().mkpath(files_ + QStringLiteral("folder")));
    }

    void startsActiveWithoutTarget() {
        TVXDragDrop drop;
        QVERIFY(drop.Active());
        QCOMPARE(drop.DropTarget(), nullptr);
        QVERIFY(!drop.OnDropFiles);
    }

    // Each file of a drop is reported once, in the drag's order, with its local path; URLs
    // without a local file are no files and are left out.
    void reportsEachFileInOrder_data() {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("expected");
        const QString a = files_ + "a.bin", b = files_ + "b.bin", c = files_ + "c.bin";
        const QString odd = files_ + QString::fromUtf8("space and ü.txt");
        const QString folder = files_ + "folder";
        auto url = [](const QString& path) { return QUrl::fromLocalFile(path).toString(); };

        QTest::newRow("three files, in the drag's order")
            << QStringList{url(c), url(a), url(b)} << QStringList{c, a, b};
        QTest::newRow("percent-encoded name is decoded")
            << QStringList{QUrl::fromLocalFile(odd).toString(QUrl::FullyEncoded)}
            << QStringList{odd};
        QTest::newRow("a folder is reported like a file")
            << QStringList{url(a), url(folder)} << QStringList{a, folder};
        QTest::newRow("a path that does not exist is still reported")
            << QStringList{url(files_ + "gone.bin")} << QStringList{files_ + "gone.bin"};
        QTest::newRow("web links among files are left out")
            << QStringList{QStringLiteral("https://example.org/a.bin"), url(b),
                           QStringLiteral("sftp://host/c.bin"), url(a)}
            << QStringList{b, a};
        QTest::newRow("the same file twice is reported twice")
            << QStringList{url(a), url(a)} << QStringList{a, a};
        // Decoded leniently, "a%FF.bin" would be the name of the file "a\uFFFD.bin".
        QTest::newRow("a name that is not UTF-8 is left out")
            << QStringList{url(a), url(a).replace("a.bin", "a%FF.bin"), url(b)}
            << QStringList{a, b};
    }

    void reportsEachFileInOrder() {
        QFETCH(QStringList, urls);
        QFETCH(QStringList, expected);
        TRecordingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        QStringList reported;
        drop.OnDropFiles = [&](TVXDragDrop* sender, const QString& fileName) {
            QCOMPARE(sender, &drop);
            reported << fileName;
        };

        QList<QUrl> list;
        for (const QString& text : urls)
            list << QUrl(text, QUrl::StrictMode);
        const auto data = FileDrag(list);
        const TDragOutcome outcome = DragOnto(window, *data);
        QVERIFY(outcome.enterAccepted);
        QVERIFY(outcome.dropAccepted);
        QCOMPARE(outcome.action, Qt::CopyAction);
        QCOMPARE(reported, expected);
        QVERIFY(window.ownDrops.isEmpty()); // the drop went no further
    }

    // A drag without local files is not ours: the window's own handling decides about it.
    void dragsWithoutFilesGoToTheWindow_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("plain text") << QStringLiteral("some text") << QStringList{};
        QTest::newRow("only web links")
            << QString() << QStringList{QStringLiteral("https://example.org/a.bin")};
        QTest::newRow("file URL without a path") << QString() << QStringList{"file:"};
    }

    void dragsWithoutFilesGoToTheWindow() {
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        TRecordingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        int reported = 0;
        drop.OnDropFiles = [&](TVXDragDrop*, const QString&) { ++reported; };

        QMimeData data;
        if (!text.isEmpty())
            data.setText(text);
        if (!urls.isEmpty())
            data.setUrls({QUrl(urls.first())});
        QVERIFY(DragOnto(window, data).dropAccepted);
        QCOMPARE(reported, 0);
        QCOMPARE(window.ownDrops.size(), 1);
    }

    // Only names are taken: the source is never told its files were moved away.
    void neverClaimsAMove_data() {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("expected");
        QTest::newRow("move proposed, copy possible")
            << int(Qt::MoveAction | Qt::CopyAction) << int(Qt::CopyAction);
        QTest::newRow("link only") << int(Qt::LinkAction) << int(Qt::LinkAction);
        QTest::newRow("move only") << int(Qt::MoveAction) << int(Qt::IgnoreAction);
    }

    void neverClaimsAMove() {
        QFETCH(int, offered);
        QFETCH(int, expected);
        QWidget window; // takes nothing itself
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        QStringList reported;
        drop.OnDropFiles = [&](TVXDragDrop*, const QString& name) { reported << name; };

        const auto data = FileDrag({QUrl::fromLocalFile(files_ + "a.bin")});
        const TDragOutcome outcome = DragOnto(window, *data, Qt::DropActions(offered));
        QCOMPARE(int(outcome.action), expected);
        QCOMPARE(outcome.enterAccepted, expected != Qt::IgnoreAction);
        QCOMPARE(reported.size(), expected != Qt::IgnoreAction ? 1 : 0);
    }

    // Switching Active off makes the window refuse drops (the cursor says no); on again, they
    // are reported once more.
    void activeSwitchesAcceptance() {
        QWidget window;
        window.resize(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        QVERIFY(window.acceptDrops());
        int reported = 0;
        drop.OnDropFiles = [&](TVXDragDrop*, const QString&) { ++reported; };
        const auto data = FileDrag({QUrl::fromLocalFile(files_ + "a.bin")});

        drop.SetActive(false);
        QVERIFY(!window.acceptDrops());
        QVERIFY(!DragOnto(window, *data).enterAccepted);
        // Even a drag delivered straight to the window is not taken while inactive.
        QDragEnterEvent direct(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton,
                               Qt::NoModifier);
        QApplication::sendEvent(&window, &direct);
        QVERIFY(!direct.isAccepted());
        QCOMPARE(reported, 0);

        drop.SetActive(true);
        QVERIFY(window.acceptDrops());
        QVERIFY(DragOnto(window, *data).dropAccepted);
        QCOMPARE(reported, 1);

        // Set before a target exists, Active decides whether the target accepts at all.
        TVXDragDrop inactive;
        inactive.SetActive(false);
        QWidget other;
        inactive.SetDropTarget(&other);
        QVERIFY(!other.acceptDrops());
    }

    // Moving the target: the old window refuses drops again and gets its own handling back;
    // the new one reports them.
    void movingTheTargetReleasesTheOldWindow() {
        TRecordingWindow first, second;
        for (QWidget* window : {&first, &second}) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        TVXDragDrop drop;
        QStringList reported;
        drop.OnDropFiles = [&](TVXDragDrop*, const QString& name) { reported << name; };
        drop.SetDropTarget(&first);
        drop.SetDropTarget(&second);
        QCOMPARE(drop.DropTarget(), &second);
        QVERIFY(!first.acceptDrops());
        QVERIFY(second.acceptDrops());

        const QString a = files_ + "a.bin";
        const auto data = FileDrag({QUrl::fromLocalFile(a)});
        QVERIFY(!DragOnto(first, *data).enterAccepted);
        first.setAcceptDrops(true); // the window's own drop handling, nothing of ours left
        QVERIFY(DragOnto(first, *data).dropAccepted);
        QCOMPARE(first.ownDrops, QStringList{QUrl::fromLocalFile(a).toString()});
        QVERIFY(reported.isEmpty());

        QVERIFY(DragOnto(second, *data).dropAccepted);
        QCOMPARE(reported, QStringList{a});
        QVERIFY(second.ownDrops.isEmpty());

        drop.SetDropTarget(nullptr);
        QVERIFY(!second.acceptDrops());
        QCOMPARE(drop.DropTarget(), nullptr);
    }

    // While watched, the window still gets every other event itself.
    void otherEventsReachTheWindow() {
        TRecordingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        QTest::keyClick(&window, Qt::Key_A);
        QTest::keyClick(&window, Qt::Key_B);
        QCOMPARE(window.keyPresses, 2);
        window.resize(260, 150);
        QCOMPARE(window.size(), QSize(260, 150));
        QMimeData text;
        text.setText(QStringLiteral("hello"));
        QVERIFY(DragOnto(window, text).dropAccepted);
        QCOMPARE(window.ownDrops, QStringList{QStringLiteral("hello")});
    }

    // A destroyed target is forgotten; the component goes on and takes a new one.
    void forgetsADestroyedTarget() {
        TVXDragDrop drop;
        auto doomed = std::make_unique<QWidget>();
        drop.SetDropTarget(doomed.get());
        doomed.reset();
        QCOMPARE(drop.DropTarget(), nullptr);
        drop.SetActive(false);
        drop.SetActive(true);

        QWidget next;
        next.resize(100, 100);
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        drop.SetDropTarget(&next);
        int reported = 0;
        drop.OnDropFiles = [&](TVXDragDrop*, const QString&) { ++reported; };
        const auto data = FileDrag({QUrl::fromLocalFile(files_ + "a.bin")});
        QVERIFY(DragOnto(next, *data).dropAccepted);
        QCOMPARE(reported, 1);
    }

    // Once the component is gone the window handles its drops itself.
    void destroyingTheComponentUnhooks() {
        TRecordingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int reported = 0;
        {
            TVXDragDrop drop;
            drop.SetDropTarget(&window);
            drop.OnDropFiles = [&](TVXDragDrop*, const QString&) { ++reported; };
        }
        const auto data = FileDrag({QUrl::fromLocalFile(files_ + "a.bin")});
        QVERIFY(DragOnto(window, *data).dropAccepted);
        QCOMPARE(reported, 0);
        QCOMPARE(window.ownDrops.size(), 1);
    }

    // A handler that fails ends the drop: later files are not reported and the error goes on
    // to the application's error display, while the drop itself completes as a copy.
    void failingHandlerEndsTheDropButCompletesIt() {
        TRecordingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        QStringList reported;
        drop.OnDropFiles = [&](TVXDragDrop*, const QString& name) {
            reported << name;
            if (reported.size() == 2)
                throw std::runtime_error("disk on fire");
        };
        const QString a = files_ + "a.bin", b = files_ + "b.bin", c = files_ + "c.bin";
        const auto data =
            FileDrag({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
        auto* app = static_cast<TErrorCatchingApplication*>(qApp);
        app->uncaught.clear();
        const TDragOutcome outcome = DragOnto(window, *data);
        QCOMPARE(app->uncaught, QStringList{QStringLiteral("disk on fire")});
        QCOMPARE(reported, QStringList({a, b}));
        QVERIFY(outcome.dropAccepted);
        QCOMPARE(outcome.action, Qt::CopyAction);
        QVERIFY(window.ownDrops.isEmpty());

        // The window takes the next drag as usual.
        reported.clear();
        const auto next = FileDrag({QUrl::fromLocalFile(c)});
        QVERIFY(DragOnto(window, *next).dropAccepted);
        QCOMPARE(reported, QStringList{c});
    }

    // A handler may take the component off the window in the middle of a drop.
    void handlerMayRetargetDuringADrop() {
        TRecordingWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVXDragDrop drop;
        drop.SetDropTarget(&window);
        QStringList reported;
        drop.OnDropFiles = [&](TVXDragDrop* sender, const QString& name) {
            reported << name;
            sender->SetDropTarget(nullptr);
        };
        const auto data = FileDrag(
            {QUrl::fromLocalFile(files_ + "a.bin"), QUrl::fromLocalFile(files_ + "b.bin")});
        QVERIFY(DragOnto(window, *data).dropAccepted);
        // The drop already under way is reported to the end.
        QCOMPARE(reported, QStringList({files_ + "a.bin", files_ + "b.bin"}));
        QVERIFY(!window.acceptDrops());
    }

    // ----- folder picker -----

    void folderPickerStartsEmpty() {
        TVXGetFolderPath picker;
        QCOMPARE(picker.Root(), TPathRoots::DESKTOP);
        QVERIFY(picker.Options().IsEmpty());
        QCOMPARE(picker.Folder(), QString());
    }

    void folderKeepsOneTrailingSlash_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain folder") << "/home/u/dir"
                                      << "/home/u/dir/";
        QTest::newRow("already ends with /") << "/home/u/dir/"
                                             << "/home/u/dir/";
        QTest::newRow("file-system root") << "/"
                                          << "/";
        QTest::newRow("nothing") << ""
                                 << "";
    }

    void folderKeepsOneTrailingSlash() {
        QFETCH(QString, chosen);
        QFETCH(QString, folder);
        QCOMPARE(WithTrailingSlash(chosen), folder);
    }

    void optionsGiveTheBrowserFlags() {
        QCOMPARE(TFolderPathOptions().Flags(), 0u);
        QCOMPARE(
            TFolderPathOptions({TFolderPathOption::RETURNONLYFSDIRS, TFolderPathOption::EDITBOX,
                                TFolderPathOption::BROWSEFORCOMPUTER})
                .Flags(),
            0x1011u);
        TFolderPathOptions all;
        for (int ordinal = 0; ordinal <= int(TFolderPathOption::BROWSEINCLUDEFILES); ++ordinal)
            all.Include(TFolderPathOption(ordinal));
        QCOMPARE(all.Flags(), 0x703Fu);
        all.Exclude(TFolderPathOption::VALIDATE);
        QCOMPARE(all.Flags(), 0x701Fu);
    }

    // The dialog is answered from the event loop as a user would: it opens in the desktop
    // folder, owned by the active window, titled by the caller, folders only; the chosen folder
    // comes back with a trailing "/", the file-system root as "/".
    void executeReturnsTheChosenFolder() {
        const QString desktop = PathRootFolder(TPathRoots::DESKTOP);
        QCOMPARE(desktop, QDir::cleanPath(
                              QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)) +
                              QLatin1Char('/'));
        QVERIFY(QDir().mkpath(desktop));
        QWidget mainWindow;
        mainWindow.show();
        QApplication::setActiveWindow(&mainWindow);
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

        TVXGetFolderPath picker;
        const QString target = files_ + "folder";
        {
            TFolderDialogAnswer answer(target);
            QVERIFY(picker.Execute(QStringLiteral("Choose a directory")));
            QVERIFY(answer.shown);
            QCOMPARE(answer.title, QStringLiteral("Choose a directory"));
            QCOMPARE(answer.startFolder + QLatin1Char('/'), desktop);
            QVERIFY(answer.dirsOnly);
            QCOMPARE(answer.owner, &mainWindow);
        }
        QCOMPARE(picker.Folder(), target + QLatin1Char('/'));

        {
            TFolderDialogAnswer answer(QStringLiteral("/"));
            QVERIFY(picker.Execute(QStringLiteral("Root")));
        }
        QCOMPARE(picker.Folder(), QStringLiteral("/"));
    }

    void cancellingKeepsTheLastFolder() {
        TVXGetFolderPath picker;
        {
            TFolderDialogAnswer answer(files_);
            QVERIFY(picker.Execute(QStringLiteral("first")));
        }
        QCOMPARE(picker.Folder(), files_);
        TFolderDialogAnswer cancel{QString()};
        QVERIFY(!picker.Execute(QStringLiteral("second")));
        QVERIFY(cancel.shown);
        QCOMPARE(picker.Folder(), files_);
    }

    // Showing files beside the folders is the one option the dialog follows.
    void includeFilesShowsFiles() {
        TVXGetFolderPath picker;
        picker.SetOptions({TFolderPathOption::BROWSEINCLUDEFILES});
        TFolderDialogAnswer answer(files_);
        QVERIFY(picker.Execute(QStringLiteral("files too")));
        QVERIFY(!answer.dirsOnly);
    }

    // A missing desktop folder does not strand the dialog wherever the program was started.
    void missingRootFolderOpensAtItsParent() {
        const QString desktop = PathRootFolder(TPathRoots::DESKTOP);
        QDir(desktop).removeRecursively();
        TVXGetFolderPath picker;
        TFolderDialogAnswer answer(files_);
        QVERIFY(picker.Execute(QStringLiteral("no desktop")));
        QCOMPARE(answer.startFolder, QFileInfo(QDir::cleanPath(desktop)).path());
    }

    // Roots that are no folder here (the web, printers, the control panel) fail at once,
    // without a dialog, and leave Folder alone.
    void rootWithoutAFolderFailsWithoutADialog_data() {
        QTest::addColumn<TPathRoots>("root");
        QTest::newRow("INTERNET") << TPathRoots::INTERNET;
        QTest::newRow("CONTROLS") << TPathRoots::CONTROLS;
        QTest::newRow("PRINTERS") << TPathRoots::PRINTERS;
        QTest::newRow("NETWORK") << TPathRoots::NETWORK;
    }

    void rootWithoutAFolderFailsWithoutADialog() {
        QFETCH(TPathRoots, root);
        QCOMPARE(PathRootFolder(root), QString());
        TVXGetFolderPath picker;
        picker.SetRoot(root);
        TFolderDialogAnswer answer(files_);
        QVERIFY(!picker.Execute(QStringLiteral("nowhere")));
        QCoreApplication::processEvents();
        QVERIFY(!answer.shown);
        QCOMPARE(picker.Folder(), QString());
    }
};

TESSALOOM_TEST_MAIN(TestDragDrop, TErrorCatchingApplication)
#include "tst_drag_drop.moc"

/*
 * Tests TVXStoreForm, which saves a top-level window's position, size and maximized state to the
 * settings file or an ini file and puts the window back from them, correcting placements that
 * would leave it off the screen. Most tests use TKnownScreenStore, which fixes the screen and work
 * area to known rectangles so each correction can be checked to the pixel; a few use the primary
 * screen as Qt reports it. Stored values are written with RegWriteInteger under keys made of the
 * form name and an item name, and the settings file is deleted before each test. Each case builds
 * a form, points a store at it, calls RestorePlacement and reads back the form's geometry and
 * state.
 */
#include "base/settings/Settings.h"
#include "base/settings/VXRegFile.h"
#include "services/VXStoreForm.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QWidget>
#include <limits>
#include <memory>

namespace {
// Marks an item a row leaves out of the settings, so StoreSetting writes nothing for it. Because
// it is qint32's minimum, the extreme-values row stores minimum + 1 to get a real value.
constexpr qint32 kNotStored = std::numeric_limits<qint32>::min();

// A 1024 x 768 screen whose work area leaves a 32-pixel panel at the top and a 36-pixel one at
// the bottom, so centring on the screen and on the work area give different answers.
const QRect kScreen(0, 0, 1024, 768);
// For a 300 x 200 window the work-area centre is x = (1024 - 300) / 2 = 362 and y = 32 + (700 -
// 200) / 2 = 282; on the full screen y = (768 - 200) / 2 = 284.
const QRect kWorkArea(0, 32, 1024, 700);

// Fixes what the store reads as the screen and the work area; the rectangle given to
// ScreenGeometry is ignored, so every placement is corrected against the same 1024 x 768 screen.
class TKnownScreenStore : public TVXStoreForm {
public:
    using TVXStoreForm::TVXStoreForm;

protected:
    QRect ScreenGeometry(const QRect&) const override { return kScreen; }
    QRect WorkArea() const override { return kWorkArea; }
};

void StoreSetting(const QString& item, qint32 value) {
    if (value != kNotStored)
        QVERIFY(RegWriteInteger(SettingsKey, QStringLiteral("MainForm") + item, value));
}

// The main window as the program makes it: named "MainForm", placement kept in the settings.
std::unique_ptr<QWidget> NewMainForm(bool sizeable, QSize size = QSize(300, 200)) {
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("MainForm"));
    if (sizeable)
        form->resize(size);
    else
        form->setFixedSize(size);
    return form;
}

// Points the store at the settings file under the current-user root, the same file init deletes.
void UseSettingsStore(TVXStoreForm& store) {
    store.SetStoreType(vxstReg);
    store.SetRegMain(vxsreg_CURRENT_USER);
    store.SetRegKey(SettingsKey);
}
} // namespace

// The form's own name needs a class of its own: without an object name the placement goes
// under the class name, "TMainForm" stored as "MainForm".
class TMainForm : public QWidget {
    Q_OBJECT
};

class TestStoreForm : public QObject {
    Q_OBJECT
    QString settingsFile_;
private slots:
    // The settings file path is looked up once and reused by init and by the checks on whether
    // anything was written.
    void initTestCase() { settingsFile_ = RegKeyFile(SettingsKey); }
    void init() { QFile::remove(settingsFile_); }

    void propertiesStartAsDocumented() {
        QWidget window;
        QWidget child(&window);
        // window is top-level and child is not, and the checks show that only a top-level owner
        // becomes StoreForm.
        TVXStoreForm onWindow(&window), onChild(&child), alone;
        QCOMPARE(onWindow.StoreForm(), &window);
        QCOMPARE(onChild.StoreForm(), nullptr);
        QCOMPARE(alone.StoreForm(), nullptr);
        QCOMPARE(onWindow.FileName(), QString());
        QCOMPARE(onWindow.RegMain(), vxsreg_CLASSES_ROOT);
        QCOMPARE(onWindow.RegKey(), QString());
        QCOMPARE(onWindow.AutoSave(), false);
        QCOMPARE(onWindow.StoreType(), vxstIni);
        // Without a window both operations do nothing at all.
        UseSettingsStore(onChild);
        onChild.SavePlacement();
        onChild.RestorePlacement();
        QVERIFY(!QFile::exists(settingsFile_));
    }

    // Stored placements against the known screen, for a 300 x 200 window. Centred on the work
    // area is (362, 282), centred on the full screen (362, 284).
    void restoreCorrections_data() {
        QTest::addColumn<qint32>("top");
        QTest::addColumn<qint32>("left");
        QTest::addColumn<qint32>("height");
        QTest::addColumn<qint32>("width");
        QTest::addColumn<qint32>("maximized");
        QTest::addColumn<bool>("sizeable");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("expectMaximized");
        const qint32 none = kNotStored;
        const bool fixed = false, sizeable = true;

        // With no settings the form keeps its 300 x 200 size and is centred on the work area at
        // (362, 282), not on the screen.
        QTest::newRow("first start: no settings at all")
            << none << none << none << none << none << sizeable << QRect(362, 282, 300, 200)
            << false;
        QTest::newRow("saved normal placement comes back")
            << 100 << 50 << 250 << 400 << 2 << sizeable << QRect(50, 100, 400, 250) << false;
        QTest::newRow("fixed-size window keeps its own size")
            << 100 << 50 << 250 << 400 << 2 << fixed << QRect(50, 100, 300, 200) << false;
        // A negative top is replaced by the screen centre (768 - 200) / 2 = 284, while the valid
        // left stays.
        QTest::newRow("negative top: centred on the screen")
            << -10 << 50 << 200 << 300 << 2 << sizeable << QRect(50, 284, 300, 200) << false;
        QTest::newRow("top-left corner of the screen stays")
            << 0 << 0 << 200 << 300 << 2 << sizeable << QRect(0, 0, 300, 200) << false;
        // The lowest accepted top is the screen height minus 50: 768 - 50 = 718 stays, 719 is
        // centred.
        QTest::newRow("top at screen height - 50 stays")
            << 718 << 50 << 200 << 300 << 2 << sizeable << QRect(50, 718, 300, 200) << false;
        QTest::newRow("top one pixel lower: centred")
            << 719 << 50 << 200 << 300 << 2 << sizeable << QRect(50, 284, 300, 200) << false;
        QTest::newRow("left -10 leaves 290 pixels visible: stays")
            << 100 << -10 << 200 << 300 << 2 << sizeable << QRect(-10, 100, 300, 200) << false;
        // A window stays while at least 50 pixels of it are on the screen: left -250 with width
        // 300 leaves 50, while -260 leaves 40 and is centred at 362.
        QTest::newRow("left -250 leaves exactly 50 visible: stays")
            << 100 << -250 << 200 << 300 << 2 << sizeable << QRect(-250, 100, 300, 200) << false;
        QTest::newRow("left -260: centred")
            << 100 << -260 << 200 << 300 << 2 << sizeable << QRect(362, 100, 300, 200) << false;
        // Left 974 leaves exactly 50 pixels before the right edge at 1024; 975 leaves 49.
        QTest::newRow("left at screen width - 50 stays")
            << 100 << 974 << 200 << 300 << 2 << sizeable << QRect(974, 100, 300, 200) << false;
        QTest::newRow("left one pixel further: centred")
            << 100 << 975 << 200 << 300 << 2 << sizeable << QRect(362, 100, 300, 200) << false;
        QTest::newRow("far off screen: centred both ways")
            << 5000 << -5000 << 200 << 300 << 2 << sizeable << QRect(362, 284, 300, 200) << false;
        QTest::newRow("extreme values: centred both ways")
            << std::numeric_limits<qint32>::max() << std::numeric_limits<qint32>::min() + 1 << 200
            << 300 << 2 << sizeable << QRect(362, 284, 300, 200) << false;
        // With 600 x 400 restored, left 2000 gives x = (1024 - 600) / 2 = 212 and top -1 gives y =
        // (768 - 400) / 2 = 184, so centring uses the stored size, not the form's 300 x 200.
        QTest::newRow("off-screen check uses the restored size")
            << -1 << 2000 << 400 << 600 << 2 << sizeable << QRect(212, 184, 600, 400) << false;
        // With state 2 stored, a 3000 x 2000 size larger than the screen is kept as saved.
        QTest::newRow("larger than the screen but saved normal: kept")
            << 10 << 20 << 2000 << 3000 << 2 << sizeable << QRect(20, 10, 3000, 2000) << false;
        // Without a stored state the size is cut to the work area, 1024 x 700, and placed at the
        // work area's corner (0, 32).
        QTest::newRow("no state saved: shrunk to the work area and centred")
            << 10 << 20 << 2000 << 3000 << none << sizeable << QRect(0, 32, 1024, 700) << false;
        // Without a stored state even an on-screen position gives way to the work-area centre.
        QTest::newRow("no state saved: stored position overridden")
            << 10 << 20 << 200 << 300 << none << sizeable << QRect(362, 282, 300, 200) << false;
        // A missing top takes the work area's centre 282, not the screen's 284.
        QTest::newRow("missing top defaults to the work area's centre")
            << none << 40 << 200 << 300 << 2 << sizeable << QRect(40, 282, 300, 200) << false;
        // Height -100 and width 0 both count as absent, so the form keeps 300 x 200 while its
        // position is restored.
        QTest::newRow("zero or negative size counts as missing")
            << 100 << 50 << -100 << 0 << 2 << sizeable << QRect(50, 100, 300, 200) << false;
        // Only 1 maximizes; 7 is handled like a normal window.
        QTest::newRow("unknown state value keeps the placement")
            << 100 << 50 << 250 << 400 << 7 << sizeable << QRect(50, 100, 400, 250) << false;
        QTest::newRow("maximized over the last normal placement")
            << 100 << 50 << 250 << 400 << 1 << sizeable << QRect(50, 100, 400, 250) << true;
        QTest::newRow("maximized fixed-size window too")
            << 100 << 50 << 250 << 400 << 1 << fixed << QRect(50, 100, 300, 200) << true;
        // The normal placement under a maximized state is still corrected: top 900 lies past 718
        // and becomes (768 - 250) / 2 = 259.
        QTest::newRow("maximized with an off-screen normal placement")
            << 900 << 50 << 250 << 400 << 1 << sizeable << QRect(50, 259, 400, 250) << true;
    }

    void restoreCorrections() {
        QFETCH(qint32, top);
        QFETCH(qint32, left);
        QFETCH(qint32, height);
        QFETCH(qint32, width);
        QFETCH(qint32, maximized);
        QFETCH(bool, sizeable);
        QFETCH(QRect, expected);
        QFETCH(bool, expectMaximized);
        // Each item goes under MainForm plus its name, the key the store reads for a form named
        // MainForm.
        StoreSetting(QStringLiteral("Top"), top);
        StoreSetting(QStringLiteral("Left"), left);
        StoreSetting(QStringLiteral("Height"), height);
        StoreSetting(QStringLiteral("Width"), width);
        StoreSetting(QStringLiteral("Maximized"), maximized);

        auto form = NewMainForm(sizeable);
        // Starting from (7, 7) means no expected position can come from where the form already
        // was.
        form->move(7, 7);
        TKnownScreenStore store(form.get());
        UseSettingsStore(store);
        store.RestorePlacement();

        QCOMPARE(form->isMaximized(), expectMaximized);
        // normalGeometry is compared so that maximized rows still show the placement the window
        // returns to.
        QCOMPARE(form->normalGeometry(), expected);
    }

    // The settings file exists but holds nothing of the window: every item takes its default.
    void otherSettingsOnlyCentreTheWindow() {
        // Writing another setting creates the settings file, so the restore reads a real file that
        // has no MainForm item.
        QVERIFY(WriteIntegerSetting(SettingName::Style, 3));
        auto form = NewMainForm(true, QSize(3000, 200));
        TKnownScreenStore store(form.get());
        UseSettingsStore(store);
        store.RestorePlacement();
        // The 3000-pixel width is cut to the work area's 1024 and placed at x = 0; the height 200
        // fits and is centred at 282.
        QCOMPARE(form->geometry(), QRect(0, 282, 1024, 200));
    }

    void stateOfNoStoreCentresOnTheWorkArea_data() {
        QTest::addColumn<int>("regMain");
        QTest::addColumn<QString>("regKey");
        QTest::newRow("settings key, file not made yet") << int(vxsreg_CURRENT_USER) << SettingsKey;
        QTest::newRow("empty key") << int(vxsreg_CURRENT_USER) << QString();
        QTest::newRow("a root without a store here") << int(vxsreg_LOCAL_MACHINE) << SettingsKey;
    }

    // With no store the window is centred, whatever is written under other roots; saving to a
    // store that cannot exist writes nothing.
    void stateOfNoStoreCentresOnTheWorkArea() {
        QFETCH(int, regMain);
        QFETCH(QString, regKey);
        // Placement is written only in rows where the store looks under another root or an empty
        // key, so a result of (10, 10) would mean the settings were read; in the first row the
        // file does not exist yet.
        if (regMain != vxsreg_CURRENT_USER || regKey.isEmpty()) {
            StoreSetting(QStringLiteral("Top"), 10);
            StoreSetting(QStringLiteral("Left"), 10);
            StoreSetting(QStringLiteral("Maximized"), 2);
        }
        auto form = NewMainForm(true);
        form->move(10, 10);
        {
            TKnownScreenStore store(form.get());
            UseSettingsStore(store);
            store.SetRegMain(TVXStoreRegMain(regMain));
            store.SetRegKey(regKey);
            store.RestorePlacement();
            QCOMPARE(form->pos(), QPoint(362, 282));
            // The file is removed again so the check after the block sees only what the store
            // itself writes.
            QFile::remove(settingsFile_);
            // With AutoSave on, the store saves when it is destroyed at the end of the block; the
            // file appears only in the row that names the current-user settings key.
            store.SetAutoSave(true);
        }
        QCOMPARE(QFile::exists(settingsFile_), regMain == vxsreg_CURRENT_USER && !regKey.isEmpty());
    }

    // The real screen as Qt reports it: a first start lands in the middle of its work area.
    void firstStartCentresOnTheReportedWorkArea() {
        // With a fixed 320 x 240 size, the expected corner is the work area's centre minus 160 and
        // 120.
        auto form = NewMainForm(false, QSize(320, 240));
        TVXStoreForm store(form.get());
        UseSettingsStore(store);
        store.RestorePlacement();
        // availableGeometry is the work area Qt reports, and the test expects the store's own work
        // area to match it.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(!area.isEmpty());
        QCOMPARE(form->geometry().center(), area.center());
        QCOMPARE(form->x(), area.left() + area.width() / 2 - 160);
        QCOMPARE(form->y(), area.top() + area.height() / 2 - 120);
    }

    // Corrections against the real screen as Qt reports it.
    void offScreenPlacementComesBackOnTheReportedScreen() {
        // Top -5000 and left 100000 are both off the screen, so both axes are centred on the full
        // screen geometry, not the work area, as in the negative-top rows.
        StoreSetting(QStringLiteral("Top"), -5000);
        StoreSetting(QStringLiteral("Left"), 100000);
        StoreSetting(QStringLiteral("Maximized"), 2);
        auto form = NewMainForm(false, QSize(320, 240));
        TVXStoreForm store(form.get());
        UseSettingsStore(store);
        store.RestorePlacement();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(form->pos(), QPoint(screen.left() + screen.width() / 2 - 160,
                                     screen.top() + screen.height() / 2 - 120));
    }

    // The program's whole life twice over, through the real settings file and the real screen:
    // the window saves itself when it is destroyed, is restored, is maximized and closed, and
    // comes back maximized over its last normal placement.
    void roundTripThroughTheSettingsFile() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Placing the window 40 and 60 pixels inside the screen keeps its frame on screen, so the
        // off-screen checks leave the position alone.
        const QRect placed(screen.left() + 40, screen.top() + 60, 320, 240);
        QPoint framePos; // where the window manager's frame begins, which is what is stored
        {
            auto form = NewMainForm(true);
            // The test does not delete this store; it expects the store to go with the form at the
            // end of the block, and the auto-save then writes the file read below.
            auto* store = new TVXStoreForm(form.get());
            UseSettingsStore(*store);
            store->SetAutoSave(true);
            // Restoring from the deleted file only centres the window; setGeometry then sets the
            // placement under test.
            store->RestorePlacement();
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            form->setGeometry(placed);
            // The frame's top-left, not the client area's, is what gets saved as Top and Left.
            framePos = form->frameGeometry().topLeft();
        }
        const QByteArray saved = ReadTestFile(settingsFile_);
        // Each line is looked for on its own, so their order in the file does not matter; a
        // failure prints the whole file.
        for (const QByteArray& line :
             {QByteArray("MainFormTop=") + QByteArray::number(framePos.y()),
              QByteArray("MainFormLeft=") + QByteArray::number(framePos.x()),
              QByteArray("MainFormHeight=240"), QByteArray("MainFormWidth=320"),
              QByteArray("MainFormMaximized=2")})
            QVERIFY2(saved.contains(line), saved.constData());

        {
            auto form = NewMainForm(true);
            auto* store = new TVXStoreForm(form.get());
            UseSettingsStore(*store);
            store->SetAutoSave(true);
            store->RestorePlacement();
            // For a top-level window pos() is the frame position, so it equals the stored frame
            // corner even before the window is shown.
            QCOMPARE(form->pos(), framePos);
            QCOMPARE(form->size(), placed.size());
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            // QTRY_COMPARE waits because the window manager may apply the geometry only after the
            // window is exposed.
            QTRY_COMPARE(form->geometry(), placed);
            // Maximizing before the form is destroyed makes the auto-save store state 1 while the
            // normal width stays 320.
            form->showMaximized();
            QTRY_VERIFY(form->isMaximized());
        }
        const QByteArray afterMaximized = ReadTestFile(settingsFile_);
        QVERIFY(afterMaximized.contains("MainFormMaximized=1"));
        QVERIFY(afterMaximized.contains("MainFormWidth=320"));

        auto form = NewMainForm(true);
        TVXStoreForm store(form.get());
        UseSettingsStore(store);
        // This store has no auto-save, so the last session writes nothing.
        store.RestorePlacement();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->isMaximized());
        // showNormal goes back to the normal placement saved under the maximized state.
        form->showNormal();
        QTRY_COMPARE(form->geometry(), placed);
    }

    // Profile-file mode: one section per form, named after the form.
    void profileFileMode() {
        // The file sits in a new folder, so it starts out absent.
        const QString file = TestEnvironment().NewFolder() + QStringLiteral("placement.ini");
        // TMainForm has no object name, so the section name comes from its class name.
        TMainForm form;
        form.setFixedSize(300, 200);
        form.move(12, 34);
        TKnownScreenStore store(&form);
        store.SetStoreType(vxstIni);

        store.SavePlacement(); // no file name: nothing is written
        QVERIFY(!QFile::exists(file));

        store.SetFileName(file);
        store.RestorePlacement(); // no file yet: centred on the work area
        QCOMPARE(form.pos(), QPoint(362, 282));

        form.move(12, 34);
        store.SavePlacement();
        // The section name drops the class name's leading T, and the items are written with CRLF
        // line ends in the order Top, Left, Height, Width, Maximized.
        QCOMPARE(ReadTestFile(file),
                 QByteArray("[MainForm]\r\nTop=34\r\nLeft=12\r\nHeight=200\r\nWidth=300\r\n"
                            "Maximized=2\r\n"));

        // The section and key names differ in case from what was saved and are still read.
        WriteTestFile(file, "[mainform]\r\ntop=-5\r\nLEFT=40\r\nHeight=999\r\nWidth=999\r\n"
                            "Maximized=2\r\n");
        form.move(0, 0);
        store.RestorePlacement();
        // Top -5 is negative and is centred on the screen at 284, left 40 stays, and the
        // fixed-size form keeps 300 x 200 despite the stored 999.
        QCOMPARE(form.geometry(), QRect(40, 284, 300, 200));

        // A directory of that name is no store either.
        store.SetFileName(TestEnvironment().NewFolder());
        form.move(0, 0);
        store.RestorePlacement();
        QCOMPARE(form.pos(), QPoint(362, 282));
    }
};

TESSALOOM_TEST_MAIN(TestStoreForm, QApplication)
#include "tst_store_form.moc"

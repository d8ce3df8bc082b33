/*
 * Drives the main window and its options, help, progress and message windows as a user would, with
 * the settings file, the language and the answers to dialogs under each test's control. init
 * removes the settings file and loads English before every test, so a window starts with only the
 * settings the test writes before NewMainForm. Messages and modal dialogs go to a TDialogAnswerer,
 * which, as used here, records each message as "caption|text", answers from queued replies and
 * hands dialogs and the progress window to its onDialog and onProgress callbacks. Splits and joins
 * run through StartBtnClick and are judged by those messages, LastOutcome and the files they
 * leave.
 */
#include "app/HelpFrm.h"
#include "app/HelpTopics.h"
#include "app/MainFrm.h"
#include "app/MainModel.h"
#include "app/OptionsFrm.h"
#include "app/ProgressForm.h"
#include "app/RunningMarker.h"
#include "app/TerminationSignals.h"
#include "app/TessaloomApplication.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/settings/VXRegFile.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VXSpinEdit.h"
#include "controls/VxSpeedBtn.h"
#include "controls/VxXPForm.h"
#include "controls/WindowMsgBox.h"
#include "engine/set/Descriptor.h"
#include "i18n/Language.h"
#include "tests/support/DialogAnswerer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ToolRun.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>
#include <utility>

namespace {
// Every window in these tests is made here; the arguments act as the program's command line, so a
// file named in them opens as the source.
std::unique_ptr<TMainForm> NewMainForm(const QStringList& arguments = {}) {
    auto form = std::make_unique<TMainForm>(arguments);
    form->show();
    // The start-up message runs once the event loop turns.
    QCoreApplication::processEvents();
    // A second pass runs the events that the first pass posted.
    QCoreApplication::processEvents();
    return form;
}

// The settings file's path; tests remove, read or overwrite it directly.
QString SettingsFile() {
    return RegKeyFile(SettingsKey);
}

// The widget takes focus first, so the keys arrive as they would when typed.
void TypeInto(QWidget* widget, const QString& text) {
    widget->setFocus();
    QTest::keyClicks(widget, text);
}

// A window on a sparse file of `fileSize` bytes, with `typed` typed over the first user size;
// null when the file system cannot hold the file.
std::unique_ptr<TMainForm> FormWithSizeTyped(qint64 fileSize, const QString& typed) {
    const QString dir = TestEnvironment().NewFolder();
    QFile file(dir + "f.bin");
    // Growing a new empty file by resize writes no data, so a file of 100 MiB or of about 999 GiB
    // costs little; where the file system refuses, the caller's QVERIFY(form) fails.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(fileSize))
        return nullptr;
    file.close();
    // Entry 5 is the first user size: editable, and stored as user size 1.
    WriteIntegerSetting(SettingName::Media, 5);
    auto form = NewMainForm({dir + "f.bin"});
    form->MediaSizeEdit->setFocus();
    // With the old value selected, the keys replace it rather than add to it.
    form->MediaSizeEdit->selectAll();
    QTest::keyClicks(form->MediaSizeEdit, typed);
    return form;
}

// Runs `action` on the progress window once, at the event loop's next turn after it appears:
// the copy turns the loop as it opens the window, so the action comes while the copy runs,
// where a poll on a timer may find a short copy already done.
class TWhenProgressShows : public QObject {
public:
    explicit TWhenProgressShows(std::function<void(QWidget* progress)> action)
        : action_(std::move(action)) {
        // Installed on the whole application, so it sees the Show of the progress window made
        // inside the copy.
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The window is known by its object name, and action_ is non-null only until the first
        // match: std::exchange empties it in the same step, so a later Show queues nothing.
        if (event->type() == QEvent::Show && action_ &&
            watched->objectName() == QLatin1String("ProgressForm"))
            QMetaObject::invokeMethod(
                this,
                [action = std::exchange(action_, nullptr),
                 progress = QPointer<QWidget>(qobject_cast<QWidget*>(watched))] {
                    // The QPointer turns null if the window was deleted before the queued call
                    // ran.
                    if (progress)
                        action(progress);
                },
                Qt::QueuedConnection);
        // Returns false, so the Show still reaches the window.
        return QObject::eventFilter(watched, event);
    }

private:
    // Once this object is destroyed, Qt drops its event filter and any queued call that has it as
    // context.
    std::function<void(QWidget*)> action_;
};
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function.
    void init() {
        QFile::remove(SettingsFile());
        LoadLanguage(200);
    }

    void pieceCountsForPresets_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("count");
        // Entry 0 holds 1457664 bytes (see badStoredValues): 3000000 / 1457664 ≈ 2.06, rounded up
        // to 3 pieces.
        QTest::newRow("3000000 on the 3.5 disk") << 3000000LL << 0 << "3";
        // 2915328 is exactly twice 1457664, so there is no part piece.
        QTest::newRow("twice the 3.5 disk") << 2915328LL << 0 << "2";
        QTest::newRow("empty file") << 0LL << 0 << "0";
        // Entry 6 is the unset user size 2, so no count can be made.
        QTest::newRow("user size never set") << 5000LL << 6 << "0";
    }
    void pieceCountsForPresets() {
        QFETCH(qint64, fileSize);
        QFETCH(int, entry);
        QFETCH(QString, count);
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "f.bin", QByteArray(fileSize, 'x'));
        WriteIntegerSetting(SettingName::Media, entry);
        auto form = NewMainForm({dir + "f.bin"});
        QCOMPARE(form->FileSizeEdit->text(), QString::number(fileSize));
        QCOMPARE(form->FileCountEdit->text(), count);
        // Entries below 5 are presets and cannot be edited.
        QCOMPARE(form->MediaSizeEdit->isReadOnly(), entry < 5);
    }

    // Two decimals rounded, not cut: 1000 bytes are 0.9765625 Kb.
    void byteSizeTexts_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0 Bytes";
        QTest::newRow("last bytes") << qint64(999) << "999 Bytes";
        // 1000 / 1024 = 0.9765625, rounded to 0.98.
        QTest::newRow("first Kb rounds up") << qint64(1000) << "0.98 Kb";
        QTest::newRow("one Kb") << qint64(1024) << "1.00 Kb";
        // 1029 / 1024 ≈ 1.0049 rounds down; 1030 / 1024 ≈ 1.0059 rounds up.
        QTest::newRow("below half a hundredth") << qint64(1029) << "1.00 Kb";
        QTest::newRow("above half a hundredth") << qint64(1030) << "1.01 Kb";
        // A unit is kept until 1000 of it: 1023999 / 1024 ≈ 999.999 stays in Kb and rounds to
        // 1000.00.
        QTest::newRow("last Kb rounds to 1000") << qint64(1023999) << "1000.00 Kb";
        QTest::newRow("floppy") << qint64(1457664) << "1.39 Mb";
        QTest::newRow("CD") << qint64(734003200) << "700.00 Mb";
        QTest::newRow("last Mb rounds to 1000") << qint64(1048575000) << "1000.00 Mb";
        // 1048576000 bytes are 1000 MiB, the first size shown in Gb: 1000 / 1024 ≈ 0.98.
        QTest::newRow("first Gb") << qint64(1048576000) << "0.98 Gb";
        // 4700000000 / 2^30 ≈ 4.377, rounded to 4.38.
        QTest::newRow("DVD rounds up") << qint64(4700000000) << "4.38 Gb";
        // 2^50 bytes are 1048576 GiB; Gb is the largest unit.
        QTest::newRow("Gb however large") << qint64(1125899906842624) << "1048576.00 Gb";
    }
    void byteSizeTexts() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormatByteSize(bytes), text);
    }

    void byteSizeHints() {
        auto form = NewMainForm();
        // Entry 4 holds 734003200 bytes, shown in the hint as 700.00 Mb.
        form->MediaComboBox->setCurrentIndex(4);
        form->MediaComboBoxChange();
        QCOMPARE(form->MediaSizeEdit->toolTip(), QStringLiteral("700.00 Mb"));
    }

    void startChecks_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("pieceSize");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("grownTo"); // the file's size when Start is pressed
        // Pieces of 1 byte make 1000 pieces of 1000 bytes, one past 999; 1000 / 999 rounded up is
        // 2.
        QTest::newRow("1000 pieces")
            << 1000LL << "1"
            << "Split|Max. 999 split-files possible! At least 2 bytes a piece." << 1000LL;
        QTest::newRow("count before size") << 0LL << "0"
                                           << "Split|Min. 1 Byte." << 0LL;
        QTest::newRow("999 pieces start") << 999LL << "1"
                                          << "Split|Executed." << 999LL;
        // An empty file with a size of 7 starts and makes no piece.
        QTest::newRow("empty file starts") << 0LL << "7"
                                           << "Split|Executed." << 0LL;
        // The Number field still says 999: the count is the file's, at the start.
        QTest::newRow("grown after it was chosen")
            << 999LL << "1"
            << "Split|Max. 999 split-files possible! At least 2 bytes a piece." << 1000LL;
        // "2K" is read as a size with its unit at Start too.
        QTest::newRow("a size with a unit starts") << 5000LL << "2K"
                                                   << "Split|Executed." << 5000LL;
    }
    void startChecks() {
        QFETCH(qint64, fileSize);
        QFETCH(QString, pieceSize);
        QFETCH(QString, message);
        QFETCH(qint64, grownTo);
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "f.bin", QByteArray(fileSize, 'x'));
        WriteIntegerSetting(SettingName::Media, 5);
        // User1 is the size behind entry 5.
        WriteStringSetting(SettingName::User1, pieceSize);
        auto form = NewMainForm({dir + "f.bin"});
        // The file is rewritten after the window has opened; Start must use its size at that
        // moment.
        WriteTestFile(dir + "f.bin", QByteArray(grownTo, 'x'));
        TDialogAnswerer answers;
        form->StartBtnClick();
        // Exactly one message, as "caption|text".
        QCOMPARE(answers.messages, QStringList{message});
        // After a refusal or a finished split alike, the window is usable again.
        QVERIFY(form->VxXPForm->isEnabled());
    }

    void pastedLettersPutBackTheLastSize() {
        WriteIntegerSetting(SettingName::Media, 5);
        auto form = NewMainForm();
        TypeInto(form->MediaSizeEdit, "xyz");
        // Each letter is refused, and with no user size stored the field shows 0.
        QCOMPARE(form->MediaSizeEdit->text(), QStringLiteral("0")); // no size has these letters
        form->MediaSizeEdit->setText("4096");
        QApplication::clipboard()->setText("12ab");
        form->MediaSizeEdit->setFocus();
        form->MediaSizeEdit->selectAll();
        // A paste with letters can make no size, so the field goes back to 4096 and the stored
        // size stays 4096.
        form->MediaSizeEdit->paste();
        QCOMPARE(form->MediaSizeEdit->text(), QStringLiteral("4096"));
        QCOMPARE(ReadUserSizeSetting(1), QStringLiteral("4096"));
    }

    // Sizes typed as people write them; the user's size is stored as its byte count, and a key
    // that can make no size is refused where it is typed.
    void sizeFieldReadsUnits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("count"); // of a 100 MiB file
        auto row = [](const char* typed, const char* shown, const char* stored, const char* hint,
                      const char* count) {
            QTest::newRow(typed) << typed << shown << stored << hint << count;
        };
        // The file is 100 MiB, 104857600 bytes: 50M is 52428800, exactly 2 pieces.
        row("50M", "50M", "52428800", "52428800 Bytes = 50.00 Mb", "2");
        row("1.5G", "1.5G", "1610612736", "1610612736 Bytes = 1.50 Gb", "1");
        // "MB" with a blank still counts 1048576 bytes a unit: 650 × 1048576 = 681574400, more
        // than the file, so 1 piece.
        row("650 MB", "650 MB", "681574400", "681574400 Bytes = 650.00 Mb", "1");
        row("100K", "100K", "102400", "102400 Bytes = 100.00 Kb", "1024");
        row("2kib", "2kib", "2048", "2048 Bytes = 2.00 Kb", "51200");
        // Without a unit the hint gives only the size in the larger unit, with no "Bytes =" part.
        row("4096", "4096", "4096", "4.00 Kb", "25600");
        // Letters that are no unit are refused as typed, leaving 50: 104857600 / 50 = 2097152.
        row("5x0y", "50", "50", "50 Bytes", "2097152");
        // A second unit is refused; 104857600 / 3145728 ≈ 33.3, rounded up to 34.
        row("3MK", "3M", "3145728", "3145728 Bytes = 3.00 Mb", "34");
        // A fraction waits for its unit: nothing is stored or counted until it has one.
        row("1.5", "1.5", "1", "0 Bytes", "0");
    }
    void sizeFieldReadsUnits() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, hint);
        QFETCH(QString, count);
        // The 100 MiB file of the count column.
        const auto form = FormWithSizeTyped(100LL << 20, typed);
        QVERIFY(form);
        QCOMPARE(form->MediaSizeEdit->text(), shown);
        QCOMPARE(ReadUserSizeSetting(1), stored);
        QCOMPARE(form->MediaSizeEdit->toolTip(), hint);
        QCOMPARE(form->FileCountEdit->text(), count);
    }

    // Past 999 pieces the window says so as the size is typed, naming a size that fits; the
    // size it names, typed in, is taken.
    void tooManyPiecesNamesTheSizeThatFits_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal");
        const QString max = QStringLiteral("Max. 999 split-files possible! ");
        // 1000 / 999 rounded up is 2 bytes.
        QTest::newRow("bytes") << 1000LL << "1" << max + "At least 2 bytes a piece.";
        // 315000000 / 999 ≈ 315315.3 bytes, about 307.9 KiB, rounded up to whole KiB: 308.
        QTest::newRow("KiB, rounded up")
            << 315000000LL << "300K" << max + "At least 308 KiB a piece.";
        // 308K is 315392 bytes: 315000000 / 315392 ≈ 998.8, so 999 pieces, which is allowed.
        QTest::newRow("the named KiB fit") << 315000000LL << "308K"
                                           << "";
        // 2 GiB / 999 ≈ 2149633 bytes, about 2.05 MiB, rounded up to tenths: 2.1.
        QTest::newRow("MiB in tenths") << (2LL << 30) << "1M" << max + "At least 2.1 MiB a piece.";
        QTest::newRow("the named MiB fit") << (2LL << 30) << "2.1M"
                                           << "";
        // One byte over 999 GiB leaves 1 GiB pieces one short, and the size that fits, just over 1
        // GiB, rounds up to 1.1.
        QTest::newRow("GiB") << (999LL << 30) + 1 << "1G" << max + "At least 1.1 GiB a piece.";
    }
    void tooManyPiecesNamesTheSizeThatFits() {
        QFETCH(qint64, fileSize);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const auto form = FormWithSizeTyped(fileSize, typed);
        QVERIFY(form);
        QCOMPARE(form->FileCountEdit->toolTip(), refusal);
        // With no refusal there is nothing for Start to say.
        if (refusal.isEmpty())
            return;
        TDialogAnswerer answers;
        form->StartBtnClick();
        // Start refuses with the same text under the caption Split.
        QCOMPARE(answers.messages, QStringList{"Split|" + refusal});
    }

    // The newer media follow the user's three sizes, so a stored entry keeps its meaning.
    void newerPresetsFollowTheUserSizes() {
        // Entry 7 is user size 3.
        WriteIntegerSetting(SettingName::Media, 7);
        WriteStringSetting(SettingName::User3, "777");
        auto form = NewMainForm();
        // 13 entries: presets 0 to 4, user sizes 5 to 7, newer media 8 to 12.
        QCOMPARE(form->MediaComboBox->count(), 13);
        QCOMPARE(form->MediaSizeEdit->text(), QStringLiteral("777"));
        const QStringList names = {"FAT32 largest file 4 GB", "DVD 4.7 GB", "DVD dual layer 8.5 GB",
                                   "BD-25 disc 25 GB", "E-mail attachment 20 MB"};
        const QStringList bytes = {"4294967295", "4700000000", "8500000000", "25000000000",
                                   "20000000"};
        for (int i = 0; i < 5; ++i) {
            form->MediaComboBox->setCurrentIndex(8 + i);
            form->MediaComboBoxChange();
            QCOMPARE(form->MediaComboBox->itemText(8 + i), names[i]);
            QCOMPARE(form->MediaSizeEdit->text(), bytes[i]);
            // The newer media are fixed sizes like the other presets.
            QVERIFY(form->MediaSizeEdit->isReadOnly());
            QCOMPARE(ReadMediaSetting(), 8 + i);
        }
        // Choosing them leaves user size 3 as it was.
        QCOMPARE(ReadUserSizeSetting(3), QStringLiteral("777"));
        auto again = NewMainForm();
        // The last entry chosen is stored and opens again.
        QCOMPARE(again->MediaComboBox->currentIndex(), 12);
        QCOMPARE(again->MediaSizeEdit->text(), QStringLiteral("20000000"));
    }

    void destinationFollowsOptions() {
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "report.final.doc", "x");
        // The folder used when the drive box is checked.
        WriteStringSetting(SettingName::DriveA, "/media/floppy/");
        auto form = NewMainForm({dir + "report.final.doc"});
        QCOMPARE(form->Source(), dir + "report.final.doc");
        // By default the pieces go beside the source.
        QCOMPARE(form->Destination(), dir);
        form->NewDirChkBx->click();
        // The new folder is named after the file without its dots: report.final.doc gives
        // reportfinaldoc/.
        QCOMPARE(form->Destination(), dir + "reportfinaldoc/");
        form->NewDirChkBx->click();
        form->ToAChkBx->click();
        QCOMPARE(form->Destination(), QStringLiteral("/media/floppy/"));
        WriteTestFile(dir + "set.qvx", "x");
        form->SelectSource(dir + "set.qvx");
        QVERIFY(form->RdBtnJoin->isChecked());
        QCOMPARE(form->Destination(), dir); // drive A: is for splits only
        QVERIFY(!form->ToAChkBx->isEnabled());
        // A join shows no piece count.
        QVERIFY(form->FileCountEdit->text().isEmpty());
        // The disabled box keeps its stored setting for the next split.
        QVERIFY(ReadFlagSetting(SettingName::ToA));
    }

    void joinModeKeepsOnlyDescriptors_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("zip") << "set.zip" << false;
        // The descriptor's extension matches in any case.
        QTest::newRow("capital QVX") << "SET.QVX" << true;
    }
    void joinModeKeepsOnlyDescriptors() {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + name, "x");
        auto form = NewMainForm();
        form->OpenLabel->SetFileName(dir + name);
        // Starting in split mode, the click on Join drops a source that is not a descriptor.
        form->RdBtnSplit->setChecked(true);
        form->ChangeDirect();
        form->RdBtnJoin->click();
        QCOMPARE(form->Source().isEmpty(), !kept);
    }

    void commandLineAndDrops() {
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "set.qvx", "x");
        WriteTestFile(dir + "plain.txt", "x");
        auto form = NewMainForm({dir + "set.qvx"});
        QVERIFY(form->RdBtnJoin->isChecked());
        QCOMPARE(form->Source(), dir + "set.qvx");
        form->VXDragDropDropFiles(dir); // a folder changes nothing
        // A file that does not exist changes nothing either.
        form->VXDragDropDropFiles(dir + "missing.bin");
        QCOMPARE(form->Source(), dir + "set.qvx");
        form->VXDragDropDropFiles(dir + "plain.txt");
        // A plain file turns the window to split mode.
        QVERIFY(form->RdBtnSplit->isChecked());
        QCOMPARE(form->Source(), dir + "plain.txt");

        // A missing file named on the command line leaves split mode with no source.
        auto missing = NewMainForm({dir + "nowhere.bin"});
        QVERIFY(missing->RdBtnSplit->isChecked());
        QVERIFY(missing->Source().isEmpty());
    }

    // Stored values that are out of range or garbage open as something sensible.
    void badStoredValues() {
        // Both values lie outside their lists.
        WriteIntegerSetting(SettingName::Media, 99);
        WriteIntegerSetting(SettingName::Style, 77);
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::Append));
        // A colour line that does not parse as a number.
        file.write("BackColor=green\n");
        file.close();
        auto form = NewMainForm();
        QCOMPARE(form->MediaComboBox->currentIndex(), 0);
        // The media falls back to entry 0 and its size.
        QCOMPARE(form->MediaSizeEdit->text(), QStringLiteral("1457664"));
        QCOMPARE(int(form->VxXPForm->StyleColor()), 0);
        // Style 0's panel colour, since the stored colour could not be read.
        QCOMPARE(form->MainPanel->palette().color(QPalette::Window), QColor(255, 251, 240));

        // 4000 random bytes replace the whole settings file.
        WriteTestFile(SettingsFile(), RandomBytes(4000, 3));
        auto garbage = NewMainForm();
        QCOMPARE(garbage->MediaComboBox->currentIndex(), 0);
    }

    // Names are shown whole where the window's layout is too narrow for them: every language
    // in the open language list, a caption longer than its message in the title bar.
    void namesShownWhole() {
        auto form = NewMainForm();
        const QFontMetrics metrics = form->LangComboBox->fontMetrics();
        const int textRoom = form->LangComboBox->view()->minimumWidth() - 16 - 6;
        for (int i = 0; i < form->LangComboBox->count(); ++i)
            QVERIFY2(metrics.horizontalAdvance(form->LangComboBox->itemText(i)) <= textRoom,
                     qPrintable(form->LangComboBox->itemText(i)));

        const QString caption = QStringLiteral("Zusammenfügen abgeschlossen");
        int width = 0;
        // Fires once MsgBox's own event loop turns, with the box open; accepting it lets MsgBox
        // return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            width = box->width();
            box->accept();
        });
        MsgBox(form.get(), QStringLiteral("Executed."), caption, 64);
        QFont bold = form->font();
        bold.setBold(true);
        // The box must be at least 100 pixels wider than the caption in bold.
        QVERIFY2(width >= QFontMetrics(bold).horizontalAdvance(caption) + 100,
                 qPrintable(QString::number(width)));
    }

    // The window keeps its place in the settings file from one start to the next; the first
    // start, with nothing stored, is centred.
    void placementSurvivesARestart() {
        const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
        QPoint first;
        {
            auto form = NewMainForm();
            first = form->pos();
            // The first start is centred in the primary screen's available area.
            QCOMPARE(first, QPoint(workArea.left() + workArea.width() / 2 - form->width() / 2,
                                   workArea.top() + workArea.height() / 2 - form->height() / 2));
            // Moved 30 pixels left and 17 down; closing stores the place.
            form->move(first + QPoint(-30, 17));
            form->close();
        }
        const QByteArray saved = ReadTestFile(SettingsFile());
        // The stored lines, the maximized state as the value 2.
        for (const QByteArray& line :
             {QByteArray("MainFormTop=") + QByteArray::number(first.y() + 17),
              QByteArray("MainFormLeft=") + QByteArray::number(first.x() - 30),
              QByteArray("MainFormMaximized=2")})
            QVERIFY2(saved.contains(line), saved.constData());
        auto again = NewMainForm();
        // The next window opens where the last one closed.
        QCOMPARE(again->pos(), first + QPoint(-30, 17));
    }

    // A start run from the build registers the program for its own type and nothing else: an
    // unknown binary file still opens with whatever opened it before.
    void startClaimsOnlyItsOwnType() {
        if (!HaveTool(QStringLiteral("xdg-mime")))
            QSKIP("xdg-mime (xdg-utils) is not installed");
        QProcessEnvironment generic = QProcessEnvironment::systemEnvironment();
        // Without XDG_CURRENT_DESKTOP, xdg-mime gives its generic answer, the same for the queries
        // before and after.
        generic.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        const auto defaultFor = [&](const QString& type) {
            return RunTool(QStringLiteral("xdg-mime"), {"query", "default", type}, generic).output;
        };
        // The default before the window registers anything.
        const QString before = defaultFor(QStringLiteral("application/octet-stream"));
        const QString applications =
            qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/");
        // Emptied, so whatever is found afterwards came from this start.
        QDir(applications).removeRecursively();

        auto form = NewMainForm();
        // Polled, since the file may appear after the window opens.
        QTRY_VERIFY(QFileInfo::exists(applications + QStringLiteral("Tessaloom.desktop")));
        QCOMPARE(QDir(applications).entryList({"*.desktop"}), QStringList{"Tessaloom.desktop"});
        // The program did not register itself for octet-stream.
        QVERIFY(!ReadTestFile(applications + QStringLiteral("mimeinfo.cache"))
                     .contains("octet-stream"));
        QCOMPARE(defaultFor(QStringLiteral("application/octet-stream")), before);
        QCOMPARE(defaultFor(QStringLiteral("application/x-tessaloom")),
                 QStringLiteral("Tessaloom.desktop"));
    }

    // The icon is handed to the window manager after the first paint, in every size drawn.
    void programIconOnceTheWindowHasPainted() {
        auto form = NewMainForm();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Polled until all 8 sizes are present, the largest last.
        QTRY_COMPARE(form->windowIcon().availableSizes().size(), 8);
        QCOMPARE(form->windowIcon().availableSizes().constLast(), QSize(256, 256));
    }

    void unwritableSettingsFolder() {
        const QString folder = QFileInfo(SettingsFile()).absolutePath();
        QDir(folder).removeRecursively();
        // A file where the folder belongs, so no setting can be written.
        WriteTestFile(folder, "a file where the folder should be");
        auto form = NewMainForm();
        form->BatchChkBx->click();
        // The box still works when its setting cannot be stored.
        QVERIFY(form->BatchChkBx->isChecked());
        // Removed so the next test's settings can be written.
        QFile::remove(folder);
    }

    void options_data() {
        QTest::addColumn<int>("buffer");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<int>("shownBuffer");
        QTest::addColumn<QString>("shownFill");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<int>("shownRecovery");
        // A buffer of 2 is raised to 4; a recovery of 10 is kept.
        QTest::newRow("small buffer") << 2 << "#" << 4 << "#" << 10 << 10;
        // 5000 is cut to 1024, two characters to the first, 500 to 100.
        QTest::newRow("large buffer, two characters") << 5000 << "ab" << 1024 << "a" << 500 << 100;
        // −3 is raised to 4 and a recovery of −3 to 0; a digit cannot fill, so "_" is shown.
        QTest::newRow("negative buffer, digit") << -3 << "7" << 4 << "_" << -3 << 0;
    }
    void options() {
        QFETCH(int, buffer);
        QFETCH(QString, fill);
        QFETCH(int, shownBuffer);
        QFETCH(QString, shownFill);
        QFETCH(int, recovery);
        QFETCH(int, shownRecovery);
        WriteIntegerSetting(SettingName::BufferSize, buffer);
        WriteStringSetting(SettingName::StandardDelimChar, fill);
        WriteIntegerSetting(SettingName::RecoveryPercent, recovery);
        auto form = NewMainForm();
        TDialogAnswerer answers;
        int seenBuffer = 0, seenRecovery = -1;
        QString seenFill;
        answers.onDialog = [&](QWidget* dialog) {
            auto* options = qobject_cast<TOptionsForm*>(dialog);
            if (!options)
                return;
            seenBuffer = options->CashEdit->Value();
            seenFill = options->PraefEdit->text();
            seenRecovery = options->RecoveryEdit->Value();
            // OK stores the values shown, which the checks below compare.
            options->OkBtn->click();
        };
        form->OptionsLabelClick();
        // OK alone does not turn the hash list on.
        QVERIFY(!ReadFlagSetting(SettingName::HashList));
        QCOMPARE(seenRecovery, shownRecovery);
        QCOMPARE(ReadRecoveryPercentSetting(), shownRecovery);
        QCOMPARE(seenBuffer, shownBuffer);
        QCOMPARE(seenFill, shownFill);
        QCOMPARE(ReadBufferSizeSetting(), shownBuffer);
        QCOMPARE(ReadStandardDelimCharSetting(), shownFill);
    }

    void optionsFillCharacterKeys() {
        auto form = NewMainForm();
        TDialogAnswerer answers;
        QStringList seen;
        answers.onDialog = [&](QWidget* dialog) {
            auto* options = qobject_cast<TOptionsForm*>(dialog);
            if (!options)
                return;
            // A digit is refused: the field keeps "_".
            QTest::keyClick(options->PraefEdit, '7');
            seen << options->PraefEdit->text();
            // '#' replaces the single character.
            QTest::keyClick(options->PraefEdit, '#');
            seen << options->PraefEdit->text();
            options->PraefEdit->selectAll();
            // An emptied field goes back to "_".
            QTest::keyClick(options->PraefEdit, Qt::Key_Delete);
            seen << options->PraefEdit->text();
            options->AbortBtn->click();
        };
        form->OptionsLabelClick();
        QCOMPARE(seen, (QStringList{"_", "#", "_"}));
    }

    void optionsAbortKeepsAndOkRecolours() {
        auto form = NewMainForm();
        // The settings file before the dialog, for a byte-for-byte comparison.
        const QByteArray before = ReadTestFile(SettingsFile());
        TDialogAnswerer answers;
        answers.onDialog = [&](QWidget* dialog) {
            if (auto* options = qobject_cast<TOptionsForm*>(dialog)) {
                options->StyleComboBox->setCurrentIndex(4);
                options->ResetBtn->click();
                options->AbortBtn->click();
            }
        };
        form->OptionsLabelClick();
        // Abort after a style change and Reset leaves the file untouched.
        QCOMPARE(ReadTestFile(SettingsFile()), before);

        // Replaces the colour dialog: 0x00FF00 in the 0x00BBGGRR order is green at 255, blue and
        // red at 0.
        TOptionsForm::ChooseColor = [](QWidget*, quint32& color) {
            color = 0x00FF00; // green, as 0x00BBGGRR
            return true;
        };
        answers.onDialog = [&](QWidget* dialog) {
            if (auto* options = qobject_cast<TOptionsForm*>(dialog)) {
                options->StyleComboBox->setCurrentIndex(4);
                // With style 4 chosen, showing the back-colour list is the step after which the
                // stub's green ends on the panel.
                options->BackComboBox->showPopup();
                options->OkBtn->click();
            }
        };
        form->OptionsLabelClick();
        // Later tests get the normal colour dialog again.
        TOptionsForm::ChooseColor = {};
        QCOMPARE(int(form->VxXPForm->StyleColor()), 4);
        QCOMPARE(form->MainPanel->palette().color(QPalette::Window), QColor(0, 255, 0));
        QCOMPARE(ReadStyleSetting(), 4);
    }

    void helpTopicsByLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("mainPage");
        QTest::addColumn<QString>("optionsPage");
        // German has its own pages: 100.html, and 130.html for the options.
        QTest::newRow("German") << 100 << "100.html"
                                << "130.html";
        // Languages without pages, such as French and Persian, get the English ones, 200.html and
        // 230.html.
        QTest::newRow("French") << 300 << "200.html"
                                << "230.html";
        QTest::newRow("Italian") << 400 << "400.html"
                                 << "430.html";
        QTest::newRow("Spanish") << 500 << "500.html"
                                 << "530.html";
        QTest::newRow("Persian") << 1200 << "200.html"
                                 << "230.html";
    }
    void helpTopicsByLanguage() {
        QFETCH(int, language);
        QFETCH(QString, mainPage);
        QFETCH(QString, optionsPage);
        WriteIntegerSetting(SettingName::Language, language);
        auto form = NewMainForm();
        QCOMPARE(CurrentLanguage(), language);
        QStringList shown;
        const auto shownPage = [&] {
            QVERIFY(THelpForm::Current() && THelpForm::Current()->isVisible());
            shown << THelpForm::Current()->Browser->source().fileName();
        };
        form->HelpBtnClick();
        shownPage();
        // The help window is closed so the next request opens one anew.
        delete THelpForm::Current();
        QTest::keyClick(form->StartBtn, Qt::Key_F1); // F1 in any window: the main topic
        shownPage();
        TDialogAnswerer answers;
        answers.onDialog = [&](QWidget* dialog) {
            if (auto* options = qobject_cast<TOptionsForm*>(dialog)) {
                options->HelpBtn->click();
                shownPage();
                options->AbortBtn->click();
            }
        };
        form->OptionsLabelClick();
        // The main page twice, by button and by F1, then the options page.
        QCOMPARE(shown, QStringList({mainPage, mainPage, optionsPage}));
        delete THelpForm::Current();
    }

    // The help window follows a link to the other topic when it is clicked, also while the
    // options dialog, which is modal, is open, and gets its caption from the page.
    void helpWindowFollowsLinks() {
        auto form = NewMainForm();
        bool followed = false;
        TDialogAnswerer answers;
        answers.onDialog = [&](QWidget* dialog) {
            auto* options = qobject_cast<TOptionsForm*>(dialog);
            if (!options)
                return;
            options->HelpBtn->click();
            THelpForm* help = THelpForm::Current();
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QCOMPARE(help->windowTitle(), help->Browser->documentTitle());
            QVERIFY(help->windowTitle().contains(QStringLiteral("options")));
            // The first link of the page, the topic bar's link to the main window's page.
            QTextCursor link(help->Browser->document());
            // Walks to the first character that is part of a link.
            while (!link.atEnd() && !link.charFormat().isAnchor())
                link.movePosition(QTextCursor::NextCharacter);
            QVERIFY(link.charFormat().anchorHref().endsWith(QStringLiteral("200.html")));
            // One character into the link, and 2 pixels left of the cursor's centre, so the click
            // lands on the link's text.
            link.movePosition(QTextCursor::NextCharacter);
            const QPoint at = help->Browser->viewport()->mapTo(
                help, help->Browser->cursorRect(link).center() - QPoint(2, 0));
            // The click goes to the help window itself while the modal options dialog is still
            // open.
            QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
            // Polled until the new page has loaded.
            QTRY_COMPARE(help->Browser->source().fileName(), QStringLiteral("200.html"));
            followed = true;
            options->AbortBtn->click();
        };
        form->OptionsLabelClick();
        QVERIFY(followed);
        delete THelpForm::Current();
    }

    void missingHelpPageSaysWhereItWasLookedFor() {
        // There is no page 999 in any help folder.
        QVERIFY(HelpPagePath(999).isEmpty());
        TDialogAnswerer answers;
        QVERIFY(!ShowHelp(999));
        QVERIFY(!THelpForm::Current());
        QCOMPARE(answers.messages.size(), 1);
        const QString message = answers.messages.first();
        QVERIFY2(message.contains(QStringLiteral("999.html")), qPrintable(message));
        // Every folder searched is named in the message, the program's help folder among them.
        for (const QString& folder : HelpFolders())
            QVERIFY2(message.contains(folder), qPrintable(message));
        QVERIFY(message.contains(ProgramDir() + QStringLiteral("help/")));
    }

    // The marker shows that the program runs; a second instance never waits for it.
    void twoInstancesRun() {
        const TRunningMarker first;
        QVERIFY(first.Held());
        QVERIFY(QFileInfo::exists(TRunningMarker::Path()));
        // A second marker returns at once, without holding.
        const TRunningMarker second;
        QVERIFY(!second.Held());
    }

    // A whole split and join through the window, with the progress window and the messages
    // answered as a user would.
    void splitAndJoinThroughTheWindow() {
        const QString dir = TestEnvironment().NewFolder();
        // With entry 0's 1457664 bytes, three whole pieces and 5 bytes over make 4 pieces, hence
        // movieavi.4__.
        const QByteArray data = RandomBytes(3 * 1457664 + 5, 11);
        WriteTestFile(dir + "movie.avi", data);
        // false writes straight into the folder rather than by way of the temp folder ("direct" in
        // terminationSignalsEndTheProgram).
        WriteFlagSetting(SettingName::UseStandartTempPath, false);
        WriteFlagSetting(SettingName::Check, true);
        // The smallest buffer, so the copy reports many times.
        WriteIntegerSetting(SettingName::BufferSize, 4);
        auto form = NewMainForm({dir + "movie.avi"});
        TDialogAnswerer answers;
        QList<int> percents;
        bool disabledWhileCopying = true;
        QStringList wholeLines; // the whole operation, above the piece's bar
        answers.onProgress = [&](QWidget* progress) {
            percents << progress->findChild<QProgressBar*>()->value();
            // On every report the window must be disabled and busy.
            disabledWhileCopying &= !form->VxXPForm->isEnabled() && form->Busy();
            for (const QLabel* label : progress->findChildren<QLabel*>())
                if (label->text().startsWith("Piece "))
                    wholeLines << label->text();
        };
        form->StartBtnClick();
        QCOMPARE(answers.messages, QStringList{"Split|Executed."});
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::Done));
        QVERIFY(form->VxXPForm->isEnabled());
        QVERIFY(!percents.isEmpty());
        QVERIFY(!wholeLines.isEmpty());
        int lastPercent = 0;
        for (const QString& line : wholeLines) {
            const QRegularExpressionMatch match =
                QRegularExpression("^Piece ([1-4]) of 4, (\\d+) %(, .+ left)?$").match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // The percent never goes back.
            QVERIFY2(match.captured(2).toInt() >= lastPercent, qPrintable(line));
            lastPercent = match.captured(2).toInt();
        }
        QVERIFY(disabledWhileCopying);
        QVERIFY(QFileInfo::exists(dir + "movieavi.4__"));

        // Renamed so the join writes a new movie.avi with nothing in its way.
        QFile::rename(dir + "movie.avi", dir + "original.avi");
        form->SelectSource(dir + "movieavi.qvx");
        QVERIFY(form->RdBtnJoin->isChecked());
        answers.messages.clear();
        form->StartBtnClick();
        QCOMPARE(answers.messages, QStringList{"Join|Executed."});
        QCOMPARE(ReadTestFile(dir + "movie.avi"), data);
    }

    // With recovery data in the options a split writes the recovery files; a join of the set
    // with a piece gone asks to repair it, shows the repair and joins the whole file.
    void recoveryDataThroughTheWindow() {
        const QString dir = TestEnvironment().NewFolder();
        // 500000 bytes in 100000-byte pieces: 5 pieces.
        const QByteArray data = RandomBytes(5 * 100000, 12);
        WriteTestFile(dir + "movie.avi", data);
        WriteFlagSetting(SettingName::UseStandartTempPath, false);
        WriteIntegerSetting(SettingName::RecoveryPercent, 25);
        WriteIntegerSetting(SettingName::Media, 5);
        WriteStringSetting(SettingName::User1, "100000");
        auto form = NewMainForm({dir + "movie.avi"});
        TDialogAnswerer answers;
        form->StartBtnClick();
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::Done));
        QVERIFY(QFileInfo::exists(dir + "movieavi.par2"));
        QVERIFY(QFileInfo::exists(dir + "movieavi.5__"));

        QFile::remove(dir + "movie.avi");
        // Piece 3 is gone.
        QFile::remove(dir + "movieavi.3__");
        form->SelectSource(dir + "movieavi.qvx");
        answers.messages.clear();
        QStringList progressCaptions;
        answers.onProgress = [&](QWidget* progress) {
            if (!progressCaptions.contains(progress->windowTitle()))
                progressCaptions << progress->windowTitle();
        };
        // The queued answer to the repair question.
        answers.Then(QStringLiteral("Yes"));
        form->StartBtnClick();
        QCOMPARE(answers.messages.first(),
                 QStringLiteral("Repair|1 pieces are damaged or missing; repair them from the "
                                "recovery data?"));
        QVERIFY(progressCaptions.contains(QStringLiteral("Repair")));
        QCOMPARE(answers.messages.last(), QStringLiteral("Join|Executed."));
        QCOMPARE(ReadTestFile(dir + "movie.avi"), data);
    }

    // The copy reports after every block: the window takes the first report at once, holds
    // a burst back to one change per interval, and still ends on the last report.
    void progressRepaintsAreThrottled() {
        auto form = NewMainForm();
        TProgressForm progress(QStringLiteral("piece"), QStringLiteral("Abort"), form.get());
        progress.show();
        auto* bar = progress.findChild<QProgressBar*>();
        int changes = 0;
        connect(bar, &QProgressBar::valueChanged, [&] { ++changes; });
        QElapsedTimer clock;
        clock.start();
        // The first report is taken at once.
        progress.SetPercent(1, QStringLiteral("1%"));
        QCOMPARE(bar->value(), 1);
        for (int percent = 2; percent <= 100; ++percent) {
            progress.SetPercent(percent, QString::number(percent) + QLatin1Char('%'));
            // The loop turns between reports, as it does during a copy.
            QCoreApplication::processEvents();
        }
        // The last report may arrive after a wait.
        QTRY_COMPARE(bar->value(), 100);
        QStringList labels;
        for (const QLabel* label : progress.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("100%")), qPrintable(labels.join(u'|')));
        // One change per interval that passed, plus the first at once and the last.
        const qint64 allowed = clock.elapsed() / TProgressForm::RepaintIntervalMs + 2;
        QVERIFY2(changes <= allowed, qPrintable(QStringLiteral("%1 changes").arg(changes)));
    }

    void abortDuringCopyAndCloseDuringCopy() {
        const QString dir = TestEnvironment().NewFolder();
        // 4 MiB in 1 MiB pieces, read 4 at a time.
        WriteTestFile(dir + "big.bin", RandomBytes(4 * 1024 * 1024, 5));
        WriteIntegerSetting(SettingName::BufferSize, 4);
        WriteIntegerSetting(SettingName::Media, 5);
        WriteStringSetting(SettingName::User1, "1048576");
        auto form = NewMainForm({dir + "big.bin"});
        TDialogAnswerer answers;
        {
            // Abort at the copy's first turn of the event loop, however soon the copy ends.
            const TWhenProgressShows aborting([](QWidget* progress) { progress->close(); });
            // The block ends here, so the closing below has its own filter.
            form->StartBtnClick();
        }
        // The first message is the cancellation, under the program's title.
        QCOMPARE(answers.messages.value(0), ApplicationTitle() + "|Canceled by user!");
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::Cancelled));
        QVERIFY(form->VxXPForm->isEnabled());

        answers.messages.clear();
        answers.Then("Yes").Then("Yes"); // replace the pieces of the first try
        // At the copy's first turn of the event loop, however soon the copy ends after it.
        const TWhenProgressShows closing([&](QWidget*) { form->close(); });
        form->StartBtnClick();
        QVERIFY(answers.messages.contains(ApplicationTitle() + "|Canceled by user!"));
        // Closing the main window during the copy cancels it and leaves the window hidden.
        QVERIFY(!form->isVisible());
    }

    void terminationSignalsEndTheProgram_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("viaTemp");
        // Each signal twice, direct and via temp: 4 rows.
        for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}})
            for (bool viaTemp : {true, false})
                QTest::addRow("%s, %s", name, viaTemp ? "via temp" : "direct") << signal << viaTemp;
    }

    // A real SIGTERM or SIGHUP in the middle of a join: the copy stops as Abort stops it, the
    // unfinished file is gone, no message waits for a person and the main window closes.
    void terminationSignalsEndTheProgram() {
        QFETCH(int, signal);
        QFETCH(bool, viaTemp);
        // Ending() reports that one of the signals has arrived.
        const TTerminationSignals ending;
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "big.1__", "start");
        QVERIFY(
            QFile::resize(dir + "big.1__", qint64(2048) * 1024 * 1024)); // sparse: costs nothing
        // A one-piece set whose output is big.bin; its checksum of 0 means none.
        WriteTestFile(dir + "big.qvx", "big\r\nbig.bin\r\n1\r\n0\r\n95\r\n");
        WriteFlagSetting(SettingName::UseStandartTempPath, viaTemp);
        WriteIntegerSetting(SettingName::BufferSize, 4);
        auto form = NewMainForm({dir + "big.qvx"});
        TDialogAnswerer answers;
        // The signal is raised at the join's first progress report.
        answers.onProgress = [&](QWidget*) { ::kill(::getpid(), signal); };
        form->StartBtnClick();
        QVERIFY(ending.Ending());
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::Cancelled));
        QTRY_VERIFY(!form->isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        // Only the set's own files remain: no unfinished big.bin.
        QCOMPARE(QDir(dir).entryList(QDir::Files), (QStringList{"big.1__", "big.qvx"}));
        // No file starting with Qvx is left in the temp folder either.
        QCOMPARE(QDir(TempDir()).entryList({"Qvx*"}, QDir::Files), QStringList());
    }

    // The extra files are chosen in More options and written by a split from the window; a
    // join from the window checks them and refuses a set whose hash list names a bad piece.
    void hashListFromOptionsGuardsTheWindowsJoin() {
        const QString dir = TestEnvironment().NewFolder();
        // 2500 bytes in pieces of 1000: 3 pieces.
        const QByteArray data = RandomBytes(2500, 12);
        WriteTestFile(dir + "movie.avi", data);
        WriteIntegerSetting(SettingName::Media, 5);
        WriteStringSetting(SettingName::User1, "1000");
        auto form = NewMainForm({dir + "movie.avi"});
        TDialogAnswerer answers;
        answers.onDialog = [&](QWidget* dialog) {
            if (auto* options = qobject_cast<TOptionsForm*>(dialog)) {
                // Each click turns one extra file on.
                options->HashListChkBx->click();
                options->ShellScriptChkBx->click();
                options->OkBtn->click();
            }
        };
        form->OptionsLabelClick();
        QVERIFY(ReadFlagSetting(SettingName::HashList) &&
                ReadFlagSetting(SettingName::ShellScript));
        form->StartBtnClick();
        QCOMPARE(answers.messages, QStringList{"Split|Executed."});
        QVERIFY(QFileInfo(dir + "movieavi.sha256").isFile());
        QVERIFY(QFileInfo(dir + "movieavi.sh").isFile());

        QByteArray piece = ReadTestFile(dir + "movieavi.2__");
        // Flips the lowest bit of byte 7 of piece 2.
        piece[7] = char(piece[7] ^ 1);
        WriteTestFile(dir + "movieavi.2__", piece);
        form->SelectSource(dir + "movieavi.qvx");
        answers.messages.clear();
        form->StartBtnClick();
        QCOMPARE(answers.messages.size(), 2);
        QVERIFY2(answers.messages[0].startsWith("Error|movieavi.2__: corrupt: its SHA-256 is "),
                 qPrintable(answers.messages[0]));
        QCOMPARE(answers.messages[1], QStringLiteral("Error|Nothing was joined."));
        // The refusal has its own outcome, not Failed.
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::ChecksumMismatch));
        QCOMPARE(ReadTestFile(dir + "movie.avi"), data); // not even asked about
    }

    void engineErrorInTheMiddleOfAStart() {
        const QString dir = TestEnvironment().NewFolder();
        WriteTestFile(dir + "d.bin", QByteArray(100, 'd'));
        WriteFlagSetting(SettingName::UseStandartTempPath, false);
        auto form = NewMainForm({dir + "d.bin"});
        // A folder where the descriptor goes: the descriptor cannot be written.
        QDir().mkpath(dir + "dbin.qvx");
        TDialogAnswerer answers;
        form->StartBtnClick();
        // One error, naming the path where the descriptor could not go.
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages[0].startsWith("Error|") &&
                     answers.messages[0].contains(dir + "dbin.qvx"),
                 qPrintable(answers.messages[0]));
        QCOMPARE(form->LastOutcome(), std::optional<TOutcome>(TOutcome::Failed));
        QVERIFY(form->VxXPForm->isEnabled());
        // After the failure the window is usable and no longer busy.
        QVERIFY(!form->Busy());
    }

    void infoButtonOpensTheAboutDialog() {
        auto form = NewMainForm();
        TDialogAnswerer answers;
        QString title;
        answers.onDialog = [&](QWidget* dialog) {
            title = dialog->windowTitle();
            dialog->close();
        };
        form->InfoBtn->click();
        QCOMPARE(title, QStringLiteral("About..."));
    }

    // Arabic and Persian read right to left: the layout turns round and back again.
    void rightToLeftLanguages() {
        auto form = NewMainForm();
        const QRect select = form->GbSelect->geometry();
        const QRect options = form->OptionsLabel->geometry();
        QVERIFY(select.x() < form->GbLang->x());
        form->LangComboBox->setCurrentIndex(11); // Persian
        form->LangComboBoxChange();
        QVERIFY(form->isRightToLeft());
        QVERIFY(form->GbSelect->x() > form->GbLang->x());
        // Mirrored: the box's right edge now lies as far from the panel's right edge as its left
        // edge lay from the left.
        QCOMPARE(form->GbSelect->x() + form->GbSelect->width(),
                 form->MainPanel->width() - select.x());
        // Under Persian this text ends in U+200E, a left-to-right mark.
        QVERIFY(LangText(StringId::SplitToA).endsWith(QChar(0x200E)));
        auto second = NewMainForm(); // a window made while the language reads right to left
        QVERIFY(second->GbSelect->x() > second->GbLang->x());
        // Index 1 reads left to right; every control returns to its first place.
        form->LangComboBox->setCurrentIndex(1);
        form->LangComboBoxChange();
        QVERIFY(!form->isRightToLeft());
        QCOMPARE(form->GbSelect->geometry(), select);
        QCOMPARE(form->OptionsLabel->geometry(), options);
    }

    void languageListAndExternalLanguage() {
        auto form = NewMainForm();
        // 12 built-in languages.
        QCOMPARE(form->LangComboBox->count(), 12);
        form->LangComboBox->setCurrentIndex(0);
        form->LangComboBoxChange();
        // Index 0 stores language 100.
        QCOMPARE(ReadLanguageSetting(), 100);
        QCOMPARE(form->StartBtn->text(), LangText(StringId::Start));
        QCOMPARE(form->GbOptions->title().trimmed(), LangText(StringId::Options));

        WriteTestFile(LanguageFile(), "[Language]\nName=Klingon\n101=yIghoS\n");
        auto withFile = NewMainForm();
        // The external file adds a 13th entry named by its Name line.
        QCOMPARE(withFile->LangComboBox->count(), 13);
        QCOMPARE(withFile->LangComboBox->itemText(12), QStringLiteral("Klingon"));
        // Removed so that later windows list 12 again.
        QFile::remove(LanguageFile());
    }
};

int main(int argc, char** argv) {
    // The test environment is made before the application.
    TestEnvironment();
    QApplication app(argc, argv);
    // Installed on the application, so it sees the key events of every window, F1 on StartBtn in
    // helpTopicsByLanguage included.
    app.installEventFilter(new TShortCutHelp(&app));
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_main_window.moc"

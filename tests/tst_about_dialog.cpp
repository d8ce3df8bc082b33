/*
 * Tests the about dialog from end to end: its texts and sizes in several languages, the credits
 * list and scroller, the maker link, and the version-check button against a local test server
 * whose certificate the checker is given. Modal windows opened during a test are answered by a
 * TModalScript, and the tests compare its recorded messages, captions and unexpected windows.
 * Links go to the OpenUrl slot, so opened_ collects them. Each test restores the language in
 * cleanup.
 */
#include "app/about/AboutFrm.h"
#include "app/about/VXCredits.h"
#include "base/text/RemoveChars.h"
#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VXLabel.h"
#include "i18n/Language.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ModalScript.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/VersionedProgram.h"
#include "update/DownloadDialog.h"
#include "update/FileVersion.h"
#include "update/VXCheckVersion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

namespace {
// Everything a label or button shows fits inside it.
void VerifyWholeTextShows(QWidget* control, const QString& text) {
    // Mnemonic ampersands are dropped before measuring, so "&Close" is measured as "Close".
    const int needed = control->fontMetrics().horizontalAdvance(RemoveChars(text, u"&"_qs));
    // A push button counts as 8 pixels narrower than it is, leaving room for its frame and
    // margins.
    const int room = qobject_cast<QPushButton*>(control) ? control->width() - 8 : control->width();
    QVERIFY2(needed <= room,
             qPrintable(
                 QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(text).arg(needed).arg(room)));
    QVERIFY(control->isVisible());
}

// Waits (a bounded time) until `condition` holds.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms while events are processed. The result comes from a final check, so a
    // condition met right at the deadline still counts.
    while (!condition() && clock.elapsed() < milliseconds)
        QTest::qWait(10);
    return condition();
}
} // namespace

class TestAboutDialog : public QObject {
    Q_OBJECT

    QList<QUrl> opened_;

public slots:
    // Registered as the handler for https and http links, so a click lands here instead of in a
    // browser.
    void OpenUrl(const QUrl& url) { opened_.append(url); }

private slots:
    void initTestCase() {
        ClearProxyEnvironment();
        SetThemesActive(false);
        // The dialog's link must never start a browser here.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "OpenUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "OpenUrl");
    }
    // Restores the language the environment loads at start, because looks and showAboutDialog
    // change it.
    void cleanup() { LoadLanguage(200); }

    // Buttons speak the current language, the labels keep their words, every text fits, and
    // the version is the program's. With TESSALOOM_SCREENSHOT_DIR set, the dialog is also
    // written there as about-<language>.png.
    void looks_data() {
        QTest::addColumn<int>("language");
        // One row per language number, named after that language.
        for (const int language : {200, 100, 300, 500, 800, 900, 700, 1200, 1100})
            QTest::addRow("%s", qPrintable(BuiltInLanguageName(language))) << language;
    }
    void looks() {
        QFETCH(int, language);
        LoadLanguage(language);
        TAboutForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The height is fixed, while the width may grow to fit longer translations.
        QCOMPARE(form.height(), 338);
        QVERIFY(form.width() >= 364);
        QCOMPARE(form.CloseBtn->text(), LangText(105));
        QCOMPARE(form.ChkVersionBtn->text(), LangText(114));
        // The labels keep their English text in every language row; only the buttons are
        // translated.
        QCOMPARE(form.VersionLabel1->text(), QStringLiteral("Version: "));
        QCOMPARE(form.WwwLabel1->text(), QStringLiteral("Tessaloom is sponsored by: "));
        // The version shown must match the one in the project's CMakeLists.txt.
        QCOMPARE(form.VersionLabel2->text(), VersionToText(ProjectVersion()));
        QVERIFY(!form.VersionLabel2->text().isEmpty());
        QCOMPARE(form.QvxImage->pixmap().size(), QSize(350, 64));
        for (QWidget* control : std::initializer_list<QWidget*>{
                 form.VersionLabel1, form.VersionLabel2, form.WwwLabel1, form.WwwLabel2})
            VerifyWholeTextShows(control, static_cast<QLabel*>(control)->text());
        VerifyWholeTextShows(form.CloseBtn, form.CloseBtn->text());
        VerifyWholeTextShows(form.ChkVersionBtn, form.ChkVersionBtn->text());
        // The picture shows the credits in mid-scroll.
        const QString folder = qEnvironmentVariable("TESSALOOM_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            // Waits until the credits have scrolled near the top before the picture is taken.
            QVERIFY(WaitFor([&] { return form.CreditsScroller->ScrollPosition() < 20; }));
            QVERIFY(form.grab().save(QStringLiteral("%1/about-%2.png").arg(folder).arg(language)));
        }
    }

    void creditsText() {
        const QStringList lines = TAboutForm::CreditsText();
        // 54 lines: a three-line heading, ten five-line translator blocks and one closing line.
        QCOMPARE(lines.size(), 54);
        QCOMPARE(lines.mid(0, 3), (QStringList{"Special thanks to", " ", " "}));
        const QStringList languages = {
            "Dutch",      "Spanish", "Arabic",     "Italian", "Greek", "Chinese Tradtional",
            "Portuguese", "French",  "Vietnamese", "Persian"};
        for (int i = 0; i < languages.size(); ++i) {
            const QStringList block = lines.mid(3 + 5 * i, 5);
            QCOMPARE(block[1], QStringLiteral("for the %1 translation").arg(languages[i]));
            QCOMPARE(block.mid(2), (QStringList{" ", "* * *", " "}));
            QVERIFY(!block[0].trimmed().isEmpty());
        }
        QVERIFY(lines.last().contains(QUrl(TAboutForm::MakerUrl()).host()));
    }

    // The credits rise one pixel per tick from below the bottom edge; a held mouse button all
    // but stops them; closing the dialog stops them and reports the close button's result.
    void scrolling() {
        TAboutForm form;
        TVXCreditsScroller* scroller = form.CreditsScroller;
        // The scroller animates only while it is shown.
        QVERIFY(!scroller->Animate());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(scroller->Animate());
        QCOMPARE(scroller->Interval(), 15u);
        // Animation starts below the bottom edge, one line height plus the scroller's height down.
        const int start = scroller->LineHeight() + scroller->height();
        QVERIFY(scroller->ScrollPosition() <= start);
        QVERIFY(WaitFor([&] { return scroller->ScrollPosition() <= start - 10; }));

        QTest::mousePress(scroller, Qt::LeftButton, {}, scroller->rect().center());
        // Holding the button stretches the interval to 10000, so no step is expected within the
        // next 300 ms.
        QCOMPARE(scroller->Interval(), 10000u);
        const int held = scroller->ScrollPosition();
        QTest::qWait(300);
        QCOMPARE(scroller->ScrollPosition(), held);
        QTest::mouseRelease(scroller, Qt::LeftButton, {}, scroller->rect().center());
        QCOMPARE(scroller->Interval(), 15u);
        QVERIFY(WaitFor([&] { return scroller->ScrollPosition() < held; }));

        QTest::mouseClick(form.CloseBtn, Qt::LeftButton);
        // The close button ends the dialog with CloseResult and also stops the animation.
        QCOMPARE(form.result(), TAboutForm::CloseResult);
        QVERIFY(!form.isVisible());
        QVERIFY(!scroller->Animate());
    }

    // What one frame shows: the frame in the border colour, the lines centred where the
    // position puts them, and with an empty list the position wraps once below zero.
    void scrollerPicture() {
        TVXCreditsScroller scroller;
        scroller.resize(200, 100);
        // Black, red and white make the text pixels easy to find by lightness alone.
        scroller.SetBackgroundColor(RgbColor(0, 0, 0));
        scroller.SetBorderColor(RgbColor(255, 0, 0));
        scroller.SetCreditsFontColor(RgbColor(255, 255, 255));
        scroller.SetCredits({QStringLiteral("I"), QStringLiteral("Wide line of text")});
        const int h = scroller.LineHeight();
        // Rows of the picture that hold text, as [first, last].
        const auto textRows = [&] {
            const QImage picture = scroller.grab().toImage();
            QList<int> rows;
            // The outermost rows and columns are skipped, so the red frame is never taken for
            // text.
            for (int y = 1; y < picture.height() - 1; ++y)
                for (int x = 1; x < picture.width() - 1; ++x)
                    if (picture.pixelColor(x, y).lightness() > 128) {
                        rows << y;
                        break;
                    }
            return rows;
        };
        const QImage still = scroller.grab().toImage();
        QCOMPARE(still.pixelColor(0, 0), QColor(255, 0, 0));
        QCOMPARE(still.pixelColor(199, 99), QColor(255, 0, 0));
        QList<int> rows = textRows();
        QVERIFY(!rows.isEmpty());
        // When not animating, the two lines sit between StillTopMargin and two line heights below
        // it.
        QVERIFY(rows.first() >= TVXCreditsScroller::StillTopMargin);
        QVERIFY(rows.last() < TVXCreditsScroller::StillTopMargin + 2 * h);

        scroller.SetAnimate(true);
        // Turning animation on puts the position at the line height plus the height of 100.
        QCOMPARE(scroller.ScrollPosition(), h + 100);
        QVERIFY(textRows().isEmpty()); // below the bottom edge
        // 60 + h steps move the position from h + 100 down to 40, so the text must lie within two
        // lines below row 40.
        for (int i = 0; i < 60 + h; ++i)
            scroller.ScrollStep();
        rows = textRows();
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.first() >= 40 && rows.last() < 40 + 2 * h);
        scroller.SetAnimate(false);

        TVXCreditsScroller empty;
        empty.resize(50, 30);
        empty.SetAnimate(true);
        const int top = empty.LineHeight() + 30;
        // top + 1 steps take an empty scroller from top down to -1. The next step wraps it back to
        // top.
        for (int i = 0; i < top + 1; ++i)
            empty.ScrollStep();
        QCOMPARE(empty.ScrollPosition(), -1);
        empty.ScrollStep();
        QCOMPARE(empty.ScrollPosition(), top);
    }

    void makerLink() {
        TAboutForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.WwwLabel2->text(), QUrl(TAboutForm::MakerUrl()).host());
        QCOMPARE(form.WwwLabel2->cursor().shape(), Qt::PointingHandCursor);
        // Underlined while the mouse is over it, like a link.
        QVERIFY(!form.WwwLabel2->font().underline());
        const QPointF inside(3, 3);
        // A synthetic enter event stands in for the pointer, so the underline is checked without
        // moving the real mouse.
        QEnterEvent enter(inside, inside, form.WwwLabel2->mapToGlobal(inside));
        QCoreApplication::sendEvent(form.WwwLabel2, &enter);
        QVERIFY(form.WwwLabel2->font().underline());
        opened_.clear();
        QTest::mouseClick(form.WwwLabel2, Qt::LeftButton);
        // The click opens exactly the maker's URL, which OpenUrl catches.
        QCOMPARE(opened_, QList<QUrl>{QUrl(TAboutForm::MakerUrl())});
    }

    // The check button's four outcomes as the user sees them.
    void versionCheck_data() {
        QTest::addColumn<QByteArray>("versionFile");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        // Each row gives the served file, the request path, the button the script presses, the
        // expected message and its icon.
        QTest::newRow("no newer version")
            << QByteArray("1.0.0.0") << "/files/qvx.txt" << QMessageBox::Ok
            << "No newer version available." << int(QMessageBox::Information);
        // The first line is the version and the rest are notes. CRLF line breaks become "\n", and
        // a blank line separates the question from the notes.
        QTest::newRow("newer version, No")
            << QByteArray("99.1.0.0\r\nFaster joins.\r\nNotes in UTF-8: d\xc3\xa9j\xc3\xa0 vu.")
            << "/files/qvx.txt" << QMessageBox::No
            << "A newer version is available (99.1.0.0). If you wish download?\n\nFaster "
               "joins.\nNotes in UTF-8: d\u00e9j\u00e0 vu."
            << int(QMessageBox::Question);
        // Notes that are not valid UTF-8 are still shown, read as 8-bit text.
        QTest::newRow("newer version, 8-bit notes")
            << QByteArray("99.1.0.0\r\nd\xe9j\xe0 vu") << "/files/qvx.txt" << QMessageBox::No
            << "A newer version is available (99.1.0.0). If you wish download?\n\nd\u00e9j\u00e0 vu"
            << int(QMessageBox::Question);
        QTest::newRow("newer version without notes")
            << QByteArray("99.1.0.0\r\n") << "/files/qvx.txt" << QMessageBox::No
            << "A newer version is available (99.1.0.0). If you wish download?"
            << int(QMessageBox::Question);
        // A 404 path gives an error box with a critical icon.
        QTest::newRow("server error") << QByteArray() << "/status/404/Not Found" << QMessageBox::Ok
                                      << "Error: 404 Error Code: 404" << int(QMessageBox::Critical);
    }
    void versionCheck() {
        QFETCH(QByteArray, versionFile);
        QFETCH(QString, path);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, message);
        QFETCH(int, icon);
        THttpTestServer server(true);
        QVERIFY(server.Started());
        server.AddFile(QStringLiteral("qvx.txt"), versionFile);
        TAboutForm form;
        // The checker fetches from the test server and is given that server's certificate.
        form.QvxCheckVersion->SetVersionFileName(server.Host() + path);
        form.QvxCheckVersion->SetCAFile(server.CertFile());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TModalScript script;
        int shownIcon = -1;
        // The single scripted answer records the box's icon, then presses the row's button.
        script.Then([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box)
                shownIcon = box->icon();
            return TModalScript::Answer(answer)(window);
        });
        QTest::mouseClick(form.ChkVersionBtn, Qt::LeftButton);
        // Exactly one message was shown, with the row's text.
        QCOMPARE(script.Messages(), QStringList{message});
        QCOMPARE(script.Captions(), QStringList{QStringLiteral("Check for new version")});
        QCOMPARE(shownIcon, icon);
        // Any window the script did not expect would be listed here. Answering No must not open a
        // save dialog.
        QCOMPARE(script.Unexpected(), QStringList()); // No: no save dialog
        QVERIFY(form.isVisible());
        // The progress dialog's title and text are read back after the check has ended.
        QCOMPARE(form.QvxCheckVersion->ProgressTitle(), QStringLiteral("Check for new version"));
        QCOMPARE(form.QvxCheckVersion->ProgressText(), QStringLiteral("Please wait..."));
    }

    // Yes to a newer version: a build from the source tree asks where to save the setup
    // file; one installed by the package manager opens the maker's page and downloads nothing.
    void newerVersionYes_data() {
        QTest::addColumn<bool>("packaged");
        QTest::newRow("built from source") << false;
        QTest::newRow("installed by the package manager") << true;
    }
    void newerVersionYes() {
        QFETCH(bool, packaged);
        THttpTestServer server(true);
        QVERIFY(server.Started());
        server.AddFile(QStringLiteral("qvx.txt"), "99.1.0.0\r\n");
        TAboutForm form;
        form.SetUpdatedByPackageManager(packaged);
        form.QvxCheckVersion->SetVersionFileName(server.Host() + QStringLiteral("/files/qvx.txt"));
        form.QvxCheckVersion->SetDownloadFileName(server.Host() + QStringLiteral("/files/setup"));
        form.QvxCheckVersion->SetCAFile(server.CertFile());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TModalScript script;
        script.Then(TModalScript::Answer(QMessageBox::Yes));
        opened_.clear();
        QTest::mouseClick(form.ChkVersionBtn, Qt::LeftButton);
        // Unexpected windows were closed as Escape closes them: the save dialog cancelled.
        QCOMPARE(script.Unexpected(),
                 packaged ? QStringList() : QStringList{QStringLiteral("QFileDialog")});
        // The packaged build hands the maker's page to OpenUrl; the source build opens no link.
        QCOMPARE(opened_, packaged ? QList<QUrl>{QUrl(TAboutForm::MakerUrl())} : QList<QUrl>());
        // In both cases only the version file is requested, so no setup file is downloaded.
        QCOMPARE(server.Requests().size(), 1);
    }

    // A server that takes the connection and does not answer: the dialog goes on painting
    // while the check waits; after half a second the progress dialog offers Cancel, which
    // ends the wait at once without a message. An answer that comes late closes that dialog
    // before its message shows.
    void slowServer_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("messages");
        // "/stall" never answers. The other path answers after 1500 ms, well after the half second
        // at which the wait dialog appears.
        QTest::newRow("never answers, Cancel") << "/stall" << true << QStringList();
        QTest::newRow("answers after 1.5 s")
            << "/files/qvx.txt?delay=1500" << false << QStringList{"No newer version available."};
    }
    void slowServer() {
        QFETCH(QString, path);
        QFETCH(bool, cancel);
        QFETCH(QStringList, messages);
        THttpTestServer server(true);
        QVERIFY(server.Started());
        server.AddFile(QStringLiteral("qvx.txt"), "1.0.0.0");
        TAboutForm form;
        form.QvxCheckVersion->SetVersionFileName(server.Host() + path);
        form.QvxCheckVersion->SetCAFile(server.CertFile());
        // Without the fix the click would hang here until the stall timeout.
        form.QvxCheckVersion->VersionDownloader()->SetStallTimeout(8);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Counts the scroller's paints, to show the form kept painting while the check waited.
        TPaintCounter scrollerPaints;
        form.CreditsScroller->installEventFilter(&scrollerPaints);

        QElapsedTimer clock;
        qint64 dialogAfter = -1;
        int paintsBeforeDialog = -1;
        QPointer<TDownloadDialog> waitDialog;
        QStringList dialogTexts;
        bool busy = false;
        // Stays true unless the message arrives while the wait dialog still exists.
        bool dialogGoneBeforeMessage = true;
        TPaintCounter dialogPaints;
        TModalScript script;
        script.Then([&](QWidget* window) {
            auto* dialog = dynamic_cast<TDownloadDialog*>(window);
            if (!dialog)
                return TModalScript::Answer(QMessageBox::Ok)(window); // a message too early
            // On the first offer, this records when the wait dialog appeared, the scroller paints
            // before it, its texts and whether its bar is busy.
            if (!waitDialog) {
                waitDialog = dialog;
                dialogAfter = clock.elapsed();
                paintsBeforeDialog = scrollerPaints.paints;
                dialog->installEventFilter(&dialogPaints);
                dialogTexts = QStringList{dialog->windowTitle(), dialog->TextLabel()->text()};
                // A maximum of 0 puts the bar in its busy state, since no length is known yet.
                busy = dialog->Bar()->maximum() == 0;
            }
            if (!cancel || dialogPaints.paints == 0)
                return !cancel; // offered again until it has been drawn
            if (const QString folder = qEnvironmentVariable("TESSALOOM_SCREENSHOT_DIR");
                !folder.isEmpty()) {
                QImage picture = form.grab().toImage();
                QPainter(&picture).drawPixmap(
                    dialog->mapToGlobal(QPoint()) - form.mapToGlobal(QPoint()), dialog->grab());
                picture.save(folder + QStringLiteral("/check-waiting.png"));
            }
            // Cancel ends the wait without any message, so this row expects none.
            QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
            return true;
        });
        // Only the late-answer row queues a message step, and that step checks whether the wait
        // dialog is already gone.
        if (!messages.isEmpty())
            script.Then([&](QWidget* window) {
                // waitDialog is a QPointer, so it reads null once the wait dialog has been
                // deleted.
                dialogGoneBeforeMessage = !waitDialog;
                return TModalScript::Answer(QMessageBox::Ok)(window);
            });
        clock.start();
        QTest::mouseClick(form.ChkVersionBtn, Qt::LeftButton);
        const qint64 took = clock.elapsed();

        QCOMPARE(script.Messages(), messages);
        // Every queued step was used.
        QCOMPARE(script.Pending(), 0);
        QCOMPARE(dialogTexts, (QStringList{"Check for new version", "Please wait..."}));
        QVERIFY(busy); // no length known yet
        QVERIFY(dialogGoneBeforeMessage);
        // The dialog must appear after about half a second (with 50 ms of slack) and well before 3
        // s.
        QVERIFY2(dialogAfter >= 450 && dialogAfter < 3000,
                 qPrintable(QString::number(dialogAfter)));
        // At least five scroller paints before the dialog show the form kept painting during the
        // wait.
        QVERIFY2(paintsBeforeDialog >= 5, qPrintable(QString::number(paintsBeforeDialog)));
        // With Cancel, the click must give control back within 5 s even though the server never
        // answers.
        if (cancel)
            QVERIFY2(took < 5000, qPrintable(QString::number(took)));
        QVERIFY(!waitDialog);
        QVERIFY(form.isVisible());
        QCOMPARE(server.Requests().size(), 1);
    }

    // How the main window opens it: titled "About..." of the current language, in the
    // colours of the main window's panel, gone once closed.
    void showAboutDialog() {
        LoadLanguage(100);
        QWidget owner;
        QWidget panel(&owner);
        QPalette colours = panel.palette();
        // Colours unlike the defaults, so the test can tell the form took them from the panel.
        colours.setColor(QPalette::Window, QColor(200, 220, 255));
        colours.setColor(QPalette::WindowText, QColor(90, 0, 0));
        panel.setPalette(colours);
        owner.show();
        QString title;
        QColor background, text;
        TModalScript script;
        script.Then([&](QWidget* window) {
            auto* form = dynamic_cast<TAboutForm*>(window);
            // Any window other than the about form is left unhandled.
            if (!form)
                return false;
            title = form->windowTitle();
            background = form->palette().color(QPalette::Window);
            text = form->VersionLabel1->palette().color(QPalette::WindowText);
            QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
            return true;
        });
        // Opens the form modally for owner, with panel as the source of its colours. It returns
        // once the script has closed the form.
        ShowAboutDialog(&owner, &panel);
        QCOMPARE(script.Pending(), 0);
        // The title is that language's text with its mnemonic ampersands removed.
        QCOMPARE(title, RemoveChars(LangText(112), u"&"_qs));
        QCOMPARE(background, QColor(200, 220, 255));
        QCOMPARE(text, QColor(90, 0, 0));
        // Closing leaves no TAboutForm among the owner's children.
        QVERIFY(owner.findChildren<TAboutForm*>().isEmpty());
    }
};

TESSALOOM_TEST_MAIN(TestAboutDialog, QApplication)
#include "tst_about_dialog.moc"

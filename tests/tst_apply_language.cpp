/*
 * Checks that ApplyLanguage relabels a widget tree by each widget's tag, using whichever language
 * LoadLanguage last loaded. TWindow builds one control of each kind, each tagged, plus an untagged
 * edit. Each test builds the window, loads a language, applies it, and checks titles, texts,
 * tooltips, combo items and the kept selection.
 */
#include "controls/ApplyLanguage.h"
#include "controls/ControlTag.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VxImage.h"
#include "controls/VxSpeedBtn.h"
#include "i18n/Language.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QGroupBox>

class TestApplyLanguage : public QObject {
    Q_OBJECT
    struct TWindow {
        QWidget window;
        QGroupBox* group = new QGroupBox(&window);
        TVXRdBut* radio = new TVXRdBut(group);
        TVXBtn* button = new TVXBtn(&window);
        TVXChkBx* check = new TVXChkBx(&window);
        TVXComboBox* media = new TVXComboBox(&window);
        TVxImage* close = new TVxImage(&window);
        TVxSpeedBtn* help = new TVxSpeedBtn(&window);
        TVXLabel* options = new TVXLabel(&window);
        TVXEdit* untagged = new TVXEdit(&window);
        TWindow() {
            // The window and the label share tag 161, so one text serves as both the window title
            // and the label text.
            SetTag(&window, 161);
            SetTag(group, 131);
            SetTag(radio, 121);
            SetTag(button, 101);
            SetTag(check, 125);
            // The combo's items take consecutive numbers from its tag, so item 7 reads text 141 +
            // 7 = 148, as the second test checks.
            SetTag(media, 141);
            SetTag(close, 102);
            SetTag(help, 111);
            SetTag(options, 161);
            for (int i = 0; i < 8; ++i)
                media->addItem(QString::number(i));
            // The selection is set before relabelling so the tests can show that replacing the
            // item texts keeps index 3.
            media->setCurrentIndex(3);
            // Without a tag this edit must keep its text untouched.
            untagged->setText(QStringLiteral("12345"));
        }
    };

private slots:
    // Runs after every test, so a test that switches to language 100 leaves English (200) for the
    // next one.
    void cleanup() { LoadLanguage(200); }

    void englishTexts() {
        TWindow w;
        LoadLanguage(200);
        ApplyLanguage(&w.window);
        QCOMPARE(w.window.windowTitle(), QStringLiteral("More options"));
        // The group title gets one blank on each side of the language text.
        QCOMPARE(w.group->title(), QStringLiteral(" Action choose "));
        QCOMPARE(w.radio->text(), QStringLiteral("&Split"));
        QCOMPARE(w.button->text(), QStringLiteral("S&tart"));
        QCOMPARE(w.check->text(), QStringLiteral("Create &batch-file"));
        QCOMPARE(w.close->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(w.help->toolTip(), QStringLiteral("Help"));
        QCOMPARE(w.options->text(), QStringLiteral("More options"));
        QCOMPARE(w.untagged->text(), QStringLiteral("12345"));
        QStringList items;
        for (int i = 0; i < w.media->count(); ++i)
            items << w.media->itemText(i);
        QCOMPARE(items, (QStringList{"3.5 HD disk", "5.25 HD disk", "ZIP 100 MB", "CD ROM 650 MB",
                                     "CD ROM 700 MB", "User defined 1", "User defined 2",
                                     "User defined 3"}));
        QCOMPARE(w.media->currentIndex(), 3);
    }

    void switchingLanguageRelabelsAndKeepsSelection() {
        TWindow w;
        LoadLanguage(100);
        ApplyLanguage(&w.window);
        QCOMPARE(w.button->text(), LangText(101));
        QVERIFY(w.button->text() != QStringLiteral("S&tart"));
        QCOMPARE(w.media->itemText(7), LangText(148));
        QCOMPARE(w.media->currentIndex(), 3);
        // A tooltip must carry no '&' accelerator marker, even where a button text would.
        QVERIFY(!w.close->toolTip().contains(QLatin1Char('&')));
        QCOMPARE(w.group->title(), QLatin1Char(' ') + LangText(131) + QLatin1Char(' '));
    }
};

TESSALOOM_TEST_MAIN(TestApplyLanguage, QApplication)
#include "tst_apply_language.moc"

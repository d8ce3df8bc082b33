/*
 * Qt Test cases for the spin edit, edit, label and combo box controls. Each slot builds a control,
 * drives it with synthetic key, mouse, enter, leave and focus events or direct calls, then checks
 * the text, the value, which handlers fired, or the grabbed pixels. Data-driven slots pair a
 * `_data` table of rows with a slot that fetches the columns and replays them against a fresh
 * control. Pixel checks share Grab, which renders a widget to an RGB32 image, and RingColor, which
 * requires a uniform one-pixel ring at a given inset. initTestCase switches themes off so the
 * pixel tests see the flat drawing. Only themedLeavesTheLookToTheStyle switches themes on, and
 * only around constructing its controls.
 */
#include "controls/StyleColors.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXLabel.h"
#include "controls/VXSpinEdit.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {
// Expected border colour while a control is hot or focused; OutBorder is expected in every other
// state, as the flat-border rows show.
const QColor InBorder(166, 202, 240);
const QColor OutBorder(128, 128, 128);

// Sends the enter event straight to the widget, so hover handling runs without moving the real
// pointer; (3, 3) is used as both the local and the scene point, and the global point is mapped
// from it.
void SendEnter(QWidget* widget) {
    const QPointF inside(3, 3);
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &enter);
}

// Sends a plain Leave event, which undoes SendEnter in the same way, without any pointer movement.
void SendLeave(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// The colour every pixel of the outermost ring has, or an invalid colour when they differ.
QColor RingColor(const QImage& image, int inset) {
    // Shrinks the image rectangle by inset on every side: inset 0 is the outermost pixels, inset 1
    // the ring just inside it; for a 101x22 grab at inset 1 the ring spans x 1..99 and y 1..20.
    const QRect ring = image.rect().adjusted(inset, inset, -inset, -inset);
    // Corner pixels are collected twice, which does not matter because the points are only
    // compared for equality.
    QList<QPoint> points;
    for (int x = ring.left(); x <= ring.right(); ++x)
        points << QPoint(x, ring.top()) << QPoint(x, ring.bottom());
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        points << QPoint(ring.left(), y) << QPoint(ring.right(), y);
    // Every point is compared with the first; one mismatch returns a default, invalid QColor,
    // which then fails any QCOMPARE against a real colour.
    const QColor first = image.pixelColor(points.first());
    for (const QPoint& point : points)
        if (image.pixelColor(point) != first)
            return {};
    return first;
}

// Converting to RGB32 makes pixelColor read opaque colours, so they compare equal to QColors built
// from plain RGB values whatever format the grab produced.
QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A shown, active window holding `control` and a second field to move the focus to.
struct TFocusWindow {
    // window is declared before other, so other is destroyed first and leaves window's children;
    // the control, reparented into window by the layout, is then deleted with window.
    QWidget window;
    QLineEdit other;
    // Adding control to the layout reparents it into window, so the struct takes over ownership of
    // a control the caller allocated.
    explicit TFocusWindow(QWidget* control) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(&other);
        // A fixed 120x22 size keeps the ring and pixel positions checked by the border tests
        // predictable.
        control->setFixedSize(120, 22);
        window.show();
        window.activateWindow();
    }
    // Activation is asynchronous, so callers must check Ready before they rely on focus changes
    // inside the window.
    bool Ready() { return QTest::qWaitForWindowActive(&window); }
};

// "edit" and "spin" give those controls; any other kind gives a combo box with two entries; the
// caller owns the result until it is parented.
QWidget* MakeControl(const QString& kind) {
    if (kind == u"edit")
        return new TVXEdit;
    if (kind == u"spin")
        return new TVXSpinEdit;
    auto* combo = new TVXComboBox;
    combo->addItems({QStringLiteral("3.5 HD disk"), QStringLiteral("ZIP 100 MB")});
    return combo;
}
} // namespace

class TestEditsLabels : public QObject {
    Q_OBJECT

private slots:
    // Flat drawing is the baseline for the pixel comparisons below, so themes stay off for every
    // slot that does not switch them itself.
    void initTestCase() { SetThemesActive(false); }

    // --- spin edit --------------------------------------------------------------------------

    void spinEditRangeRules_data() {
        // steps holds commands run in order, either a bare name or "name=argument"; value and text
        // are what the spin edit must show after the last step.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // Most rows prefix this range, so min 4 and max 1024 are set before any value is loaded.
        const QStringList range{"min=4", "max=1024"};
        // setText("2000") is pulled down to the maximum, so both the value and the text become
        // 1024.
        QTest::newRow("text above the maximum")
            << range + QStringList{"value=10", "text=2000"} << 1024 << "1024";
        QTest::newRow("text emptied") << range + QStringList{"value=10", "text="} << 4 << "4";
        // Typing one digit over the whole selection gives "1", which is below 4, so both the value
        // and the text are raised to the minimum.
        QTest::newRow("one digit typed below the minimum")
            << range + QStringList{"value=10", "selectall", "keys=1"} << 4 << "4";
        QTest::newRow("digits typed within the range")
            << range + QStringList{"value=10", "selectall", "keys=512"} << 512 << "512";
        QTest::newRow("letters typed are refused")
            << range + QStringList{"value=10", "keys=x"} << 10 << "10";
        // Text that is not a number is left as set, and the value keeps its last number, 10.
        QTest::newRow("letters pasted leave value and text")
            << range + QStringList{"value=10", "text=12ab"} << 10 << "12ab";
        QTest::newRow("up at the maximum")
            << range + QStringList{"value=1024", "up"} << 1024 << "1024";
        QTest::newRow("down at the minimum") << range + QStringList{"value=4", "down"} << 4 << "4";
        // A value loaded below the minimum is neither raised to 4 nor rewritten; both stay 0.
        QTest::newRow("loaded value 0 stays outside the range")
            << range + QStringList{"value=0", "text=0"} << 0 << "0";
        QTest::newRow("arrow button up")
            << range + QStringList{"value=10", "click-up"} << 11 << "11";
        QTest::newRow("arrow button down")
            << range + QStringList{"value=10", "click-down"} << 9 << "9";
        QTest::newRow("arrow key up") << range + QStringList{"value=10", "key-up"} << 11 << "11";
        // Without limits, SetValue changes only the value: the text keeps the initial "0" until
        // something rewrites it.
        QTest::newRow("no limits: a value set leaves the text")
            << QStringList{"value=-7"} << -7 << "0";
        QTest::newRow("no limits: the up arrow then shows it")
            << QStringList{"value=-7", "up"} << -6 << "-6";
        QTest::newRow("no limits: any typed number is taken")
            << QStringList{"selectall", "keys=99999"} << 99999 << "99999";
        // Stepping up from the largest int stays at 2147483647 instead of wrapping to a negative
        // number.
        QTest::newRow("no limits: the top of the range does not wrap")
            << QStringList{"value=2147483647", "up"} << 2147483647 << "2147483647";
        // "99999999999" does not fit an int, so the value stays 10 while the text keeps the digits
        // as set.
        QTest::newRow("number too big for 32 bits keeps the value")
            << range + QStringList{"value=10", "text=99999999999"} << 10 << "99999999999";
    }

    void spinEditRangeRules() {
        QFETCH(QStringList, steps);
        QFETCH(int, value);
        QFETCH(QString, text);
        TVXSpinEdit spin;
        spin.resize(101, 22);
        // Every row starts from value 0 and text "0"; the no-limits row expecting "0" relies on
        // this.
        QCOMPARE(spin.Value(), 0);
        QCOMPARE(spin.text(), QStringLiteral("0"));
        for (const QString& step : steps) {
            // section gives everything after the first '=', so "text=" yields an empty argument;
            // bare steps such as "up" get an empty one they never use.
            const QString argument = step.section(u'=', 1);
            // Prefixed steps all end in '=', so they cannot be confused with the bare names
            // checked further down.
            if (step.startsWith(u"min="))
                spin.SetMinValue(argument.toInt());
            else if (step.startsWith(u"max="))
                spin.SetMaxValue(argument.toInt());
            else if (step.startsWith(u"value="))
                spin.SetValue(argument.toInt());
            else if (step.startsWith(u"text="))
                spin.setText(argument);
            else if (step.startsWith(u"keys="))
                QTest::keyClicks(&spin, argument);
            else if (step == u"selectall")
                spin.selectAll();
            else if (step == u"up")
                spin.Step(TUpDownDirection::Up);
            else if (step == u"down")
                spin.Step(TUpDownDirection::Down);
            else if (step == u"key-up")
                QTest::keyClick(&spin, Qt::Key_Up);
            else if (step.startsWith(u"click-")) {
                // Clicks land in the middle column of the button strip, two pixels below its top
                // for up and three above its bottom for down.
                TUpDown* buttons = spin.UpDown();
                const int y = step == u"click-up" ? 2 : buttons->height() - 3;
                QTest::mouseClick(buttons, Qt::LeftButton, {}, QPoint(buttons->width() / 2, y));
            } else
                QFAIL(qPrintable(step));
        }
        QCOMPARE(spin.Value(), value);
        QCOMPARE(spin.text(), text);
    }

    // OnChange follows every change of the text, the ones the spin edit makes itself included,
    // and each handler sees the text already pulled into the range.
    void spinEditRaisesChangeForItsOwnRewrites() {
        TVXSpinEdit spin;
        spin.SetMinValue(4);
        spin.SetMaxValue(1024);
        spin.SetValue(10);
        QStringList seen;
        // The handler checks that the sender is the spin edit itself and records the text it sees
        // at the moment of the call.
        spin.OnChange = [&](QObject* sender) {
            QCOMPARE(sender, &spin);
            seen << spin.text();
        };
        // Typing "1" over the selected "10" is expected to call the handler twice, and both calls
        // read "4": no handler ever sees the out-of-range "1".
        spin.selectAll();
        QTest::keyClicks(&spin, QStringLiteral("1"));
        QCOMPARE(seen, (QStringList{"4", "4"}));

        seen.clear();
        // Moving from 4 to 1024 is one change; the step up at the maximum adds nothing, so only
        // one entry is recorded.
        spin.SetValue(1024);
        spin.Step(TUpDownDirection::Up); // rewrites "1024" with itself: no change
        QCOMPARE(seen, QStringList{"1024"});

        // Text that is no number still counts as a change; the value stays.
        seen.clear();
        spin.setText(QStringLiteral("12ab"));
        QCOMPARE(seen, QStringList{"12ab"});
        QCOMPARE(spin.Value(), 1024);
    }

    // The buttons sit inside the flat border, and the text stops where they begin.
    void spinEditButtonsInsideTheBorder() {
        TVXSpinEdit spin;
        spin.resize(101, 22);
        // A text far wider than the field, with the cursor at its end, scrolls the field so that
        // its last digits lie right next to the buttons.
        spin.setText(QStringLiteral("88888888888888888888888888"));
        spin.setCursorPosition(int(spin.text().size()));
        const QImage image = Grab(&spin);
        const QRect buttons = spin.UpDown()->geometry();
        // The buttons leave two pixels above and below (rows 0-1 and 20-21 of 22) and end at x 98,
        // leaving columns 99 and 100 of the 101-pixel width.
        QCOMPARE(buttons.top(), 2);
        QCOMPARE(buttons.height(), 22 - 4);
        QCOMPARE(buttons.right(), 101 - 3);
        // The outermost ring has to be the plain OutBorder colour, with no other pixel in it.
        QCOMPARE(RingColor(image, 0), OutBorder);
        const QColor face = spin.palette().color(QPalette::Button);
        // Two pixels inside the button's corner must show the Button palette colour, which is the
        // face of a flat button.
        QCOMPARE(image.pixelColor(buttons.left() + 2, buttons.top() + 2), face);
        // The end of the text shows just left of the buttons.
        bool textShows = false;
        // Scans the six columns just left of the buttons, rows 4 to 17, for any dark pixel
        // (lightness below 128) that would be digit ink.
        for (int x = buttons.left() - 6; x < buttons.left(); ++x)
            for (int y = 4; y < 18; ++y)
                textShows |= image.pixelColor(x, y).lightness() < 128;
        QVERIFY(textShows);
    }

    // --- path label ----------------------------------------------------------------------

    void shortenPathPassesThroughEveryCut_data() {
        QTest::addColumn<QString>("path");
        // passes lists, in order, every candidate the fit callback is offered, and then, as its
        // last entry, the result returned without being offered.
        QTest::addColumn<QStringList>("passes");
        // Leading folders are replaced one at a time by "/...", then the leading slash goes, and
        // last only the file name is left.
        QTest::newRow("folder path")
            << "/Program Files/Some Dir/file.txt"
            << QStringList{"/Program Files/Some Dir/file.txt", "/.../Some Dir/file.txt",
                           "/.../file.txt", ".../file.txt", "file.txt"};
        // "//server" becomes "/.../server", so only one of the two leading slashes survives the
        // first cut.
        QTest::newRow("network path keeps one leading slash")
            << "//server/share/dir/file.txt"
            << QStringList{"//server/share/dir/file.txt",
                           "/.../server/share/dir/file.txt",
                           "/.../share/dir/file.txt",
                           "/.../dir/file.txt",
                           "/.../file.txt",
                           ".../file.txt",
                           "file.txt"};
        QTest::newRow("short hidden folder is a folder like any other")
            << "/.ab/x/y/file.txt"
            << QStringList{"/.ab/x/y/file.txt", "/.../x/y/file.txt", "/.../y/file.txt",
                           "/.../file.txt",     ".../file.txt",      "file.txt"};
        // A trailing slash makes "out/" the last name, so it is kept whole in every pass.
        QTest::newRow("directory path keeps its last folder")
            << "/home/user/out/"
            << QStringList{"/home/user/out/", "/.../user/out/", "/.../out/", ".../out/", "out/"};
        QTest::newRow("relative path")
            << "docs/file.txt" << QStringList{"docs/file.txt", ".../file.txt", "file.txt"};
        QTest::newRow("bare name") << "file.txt" << QStringList{"file.txt"};
        // Root has nothing to cut: it is returned at once and the callback is never called.
        QTest::newRow("root") << "/" << QStringList{"/"};
    }

    // With nothing fitting, every cut is tried in turn and the last name is left even though
    // it does not fit either.
    void shortenPathPassesThroughEveryCut() {
        QFETCH(QString, path);
        QFETCH(QStringList, passes);
        QStringList tried;
        // The callback records each candidate and rejects all of them, so the whole sequence of
        // cuts is tried.
        const QString result = TVXLabel::ShortenPathToFit(path, [&](const QString& candidate) {
            tried << candidate;
            return false;
        });
        QCOMPARE(result, passes.last());
        // The last pass is returned but never offered: for "docs/file.txt" the callback sees
        // "docs/file.txt" and ".../file.txt", and the result is "file.txt".
        QCOMPARE(tried, passes.mid(0, passes.size() - 1));
    }

    void labelShortensToItsWidth_data() {
        QTest::addColumn<QString>("path");
        // caption is the text the label must show once it is given path.
        QTest::addColumn<QString>("fitted"); // the label is made exactly as wide as this
        QTest::addColumn<QString>("caption");
        const QString local = QStringLiteral("/Program Files/Some Dir/file.txt");
        const QString network = QStringLiteral("//server/share/dir/file.txt");
        // Each fitted width below makes that cut the first candidate that fits, so the caption
        // equals fitted.
        QTest::newRow("whole path fits") << local << local << local;
        for (const char* step :
             {"/.../Some Dir/file.txt", "/.../file.txt", ".../file.txt", "file.txt"})
            QTest::newRow(step) << local << QString::fromLatin1(step) << QString::fromLatin1(step);
        // A width of just "f" fits no candidate, so the label falls back to the bare file name.
        QTest::newRow("narrower than the name") << local << "f"
                                                << "file.txt";
        // The first cut is longer than the path itself: a label that wide shows the path.
        QTest::newRow("network: as wide as its first cut")
            << network << "/.../server/share/dir/file.txt" << network;
        // Row names get a "network: " prefix so they stay distinct from the local rows built from
        // the same cut strings.
        for (const char* step : {"/.../share/dir/file.txt", "/.../dir/file.txt", "/.../file.txt",
                                 ".../file.txt", "file.txt"})
            QTest::newRow(qPrintable(QStringLiteral("network: ") + QString::fromLatin1(step)))
                << network << QString::fromLatin1(step) << QString::fromLatin1(step);
    }

    void labelShortensToItsWidth() {
        QFETCH(QString, path);
        QFETCH(QString, fitted);
        QFETCH(QString, caption);
        TVXLabel label;
        // The width is the advance of fitted in the label's own font, so that candidate is exactly
        // as wide as the label.
        label.resize(QFontMetrics(label.font()).horizontalAdvance(fitted), 22);
        label.SetFileName(path);
        QCOMPARE(label.text(), caption);
        // Only the caption is shortened; FileName still gives back the full path.
        QCOMPARE(label.FileName(), path);
        // Shortened when set, not when resized.
        label.resize(2000, 22);
        QCOMPARE(label.text(), caption);
    }

    void labelTakesPathsAsPlainText() {
        TVXLabel label;
        label.resize(2000, 22);
        // The file name holds markup and an ampersand; the label must show both literally rather
        // than interpret them.
        label.SetFileName(QStringLiteral("/tmp/<b>bold</b> & more.txt"));
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), QStringLiteral("/tmp/<b>bold</b> & more.txt"));
    }

    void labelHoverStyle_data() {
        // The first two columns set up the label; the last two are the font state expected while
        // the mouse is over it.
        QTest::addColumn<bool>("autoHover");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underlineWhileOver");
        QTest::addColumn<bool>("boldWhileOver");
        // With AutoHover on, entering applies the fsUnderline hover style, so the font is
        // underlined but not bold.
        QTest::newRow("link underlines while hovered") << true << false << true << false;
        // The hover style replaces the whole style while the mouse is over the label.
        QTest::newRow("bold link shows only the hover style") << true << true << true << false;
        QTest::newRow("without AutoHover nothing changes") << false << false << false << false;
        // With AutoHover off, hovering leaves the font alone: a bold font stays bold and gains no
        // underline.
        QTest::newRow("without AutoHover bold stays") << false << true << false << true;
    }

    void labelHoverStyle() {
        QFETCH(bool, autoHover);
        QFETCH(bool, bold);
        QFETCH(bool, underlineWhileOver);
        QFETCH(bool, boldWhileOver);
        TVXLabel label;
        // A new label starts with an empty hover style set.
        QCOMPARE(label.HoverFontStyle(), TVXLabel::TFontStyles());
        QFont font = label.font();
        font.setBold(bold);
        label.setFont(font);
        label.SetAutoHover(autoHover);
        label.SetHoverFontStyle(TVXLabel::fsUnderline);
        SendEnter(&label);
        QCOMPARE(label.font().underline(), underlineWhileOver);
        QCOMPARE(label.font().bold(), boldWhileOver);
        // Leaving must drop the underline and give back exactly the boldness set before entering.
        SendLeave(&label);
        QCOMPARE(label.font().underline(), false);
        QCOMPARE(label.font().bold(), bold);
    }

    // AutoHover switched on while the mouse is over the label: leaving gives back nothing
    // that was never taken.
    void labelAutoHoverSwitchedOnWhileOver() {
        TVXLabel label;
        QFont font = label.font();
        font.setItalic(true);
        label.setFont(font);
        label.SetHoverFontStyle(TVXLabel::fsUnderline);
        SendEnter(&label);
        // AutoHover is switched on only after the enter, so nothing was saved at entry, and the
        // leave must not overwrite the italic font with anything.
        label.SetAutoHover(true);
        SendLeave(&label);
        QVERIFY(label.font().italic());
        QVERIFY(!label.font().underline());
    }

    void labelClicks() {
        TVXLabel label;
        label.resize(80, 20);
        int clicks = 0, doubleClicks = 0;
        label.OnClick = [&](QObject*) { ++clicks; };
        label.OnDblClick = [&](QObject*) { ++doubleClicks; };
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(clicks, 1);
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
        // The press is inside but the release at x 200 lies outside the 80-pixel label, so no
        // click is counted.
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(200, 10)); // released outside
        QCOMPARE(clicks, 1);
        // A double click must call OnDblClick exactly once.
        QTest::mouseDClick(&label, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(doubleClicks, 1);
    }

    // --- edit change events ---------------------------------------------------------------

    void editRaisesChangeForTypingAndCode() {
        TVXEdit edit;
        QStringList seen;
        edit.OnChange = [&](QObject* sender) {
            QCOMPARE(sender, &edit);
            seen << edit.text();
        };
        // Each typed character is one change, and the handler already sees the text that includes
        // it.
        QTest::keyClicks(&edit, QStringLiteral("12a"));
        QCOMPARE(seen, (QStringList{"1", "12", "12a"}));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(seen.last(), QStringLiteral("12"));
        seen.clear();
        edit.setText(QStringLiteral("1457664"));
        // Setting the same text again must not call OnChange, so only one entry is recorded.
        edit.setText(QStringLiteral("1457664")); // the same text: no change
        QCOMPARE(seen, QStringList{"1457664"});
        // A read-only field still reports text changed by code.
        edit.setReadOnly(true);
        edit.setText(QStringLiteral("0"));
        QCOMPARE(seen.last(), QStringLiteral("0"));
    }

    void numbersOnlyFiltersTypingOnly() {
        TVXEdit edit;
        edit.SetNumbersOnly(true);
        int changes = 0;
        edit.OnChange = [&](QObject*) { ++changes; };
        // Only the digits pass: '1', '2' and '3' are accepted, while the letter, the space and the
        // minus are refused without a change, giving three changes in all.
        QTest::keyClicks(&edit, QStringLiteral("1a2 -3"));
        QCOMPARE(edit.text(), QStringLiteral("123"));
        QCOMPARE(changes, 3);
        // Text from code, and pasted text, pass unfiltered: the window that owns the field
        // puts back a valid text itself.
        edit.setText(QStringLiteral("12ab"));
        QCOMPARE(edit.text(), QStringLiteral("12ab"));
        // The clipboard is read back after writing; where it does not keep the text, the paste
        // check is skipped instead of failing.
        QGuiApplication::clipboard()->setText(QStringLiteral("x9"));
        if (QGuiApplication::clipboard()->text() != u"x9")
            QSKIP("this platform has no clipboard");
        edit.clear();
        // Pasting with Ctrl+V goes around the digit filter, so "x9" arrives unchanged.
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("x9"));
    }

    // Reaching a field with Tab selects its text, unless AutoSelect is off (the fill
    // character field).
    void editAutoSelect() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QLineEdit first;
        TVXEdit selecting, keeping;
        // keeping has AutoSelect off; selecting keeps the default.
        keeping.SetAutoSelect(false);
        // The casts give the initializer list a single element type; each field gets "_" so that a
        // selection can be seen.
        for (QLineEdit* field :
             {&first, static_cast<QLineEdit*>(&selecting), static_cast<QLineEdit*>(&keeping)}) {
            field->setText(QStringLiteral("_"));
            layout->addWidget(field);
        }
        window.show();
        window.activateWindow();
        // Tab only moves the focus inside the active window, so the slot waits for activation
        // first.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first.setFocus();
        QTest::keyClick(&first, Qt::Key_Tab);
        // QTRY_VERIFY polls, because the focus change may land after keyClick returns.
        QTRY_VERIFY(selecting.hasFocus());
        QCOMPARE(selecting.selectedText(), QStringLiteral("_"));
        QTest::keyClick(&selecting, Qt::Key_Tab);
        QTRY_VERIFY(keeping.hasFocus());
        // Focus arrives by Tab here too, yet with AutoSelect off the text must stay unselected.
        QVERIFY(!keeping.hasSelectedText());
    }

    // OnMouseEnter and OnMouseLeave come with the control as sender.
    void mouseEnterAndLeaveEvents() {
        TVXEdit edit;
        TVXComboBox combo;
        QStringList seen;
        // Builds one handler per event name; it captures seen by reference and the name by value,
        // and records the sender's class name to prove the control is the sender.
        auto record = [&](const char* what) {
            return [&seen, what](QObject* sender) {
                seen << QString::fromLatin1(what) + u' ' + sender->metaObject()->className();
            };
        };
        edit.OnMouseEnter = record("enter");
        edit.OnMouseLeave = record("leave");
        combo.OnMouseEnter = record("enter");
        combo.OnMouseLeave = record("leave");
        SendEnter(&edit);
        SendLeave(&edit);
        SendEnter(&combo);
        SendLeave(&combo);
        QCOMPARE(seen, (QStringList{"enter TVXEdit", "leave TVXEdit", "enter TVXComboBox",
                                    "leave TVXComboBox"}));
    }

    // --- combo box ------------------------------------------------------------------------

    // Every entry of the open list, and the entry shown in the closed control, is drawn by the
    // handler, each in a rectangle ItemHeight high.
    void comboOwnerDrawCalledPerItem() {
        QWidget window;
        TVXComboBox combo(&window);
        // Owner-draw-fixed hands every item, and the closed field, to OnDrawItem.
        combo.SetStyle(TVXComboBox::csOwnerDrawFixed);
        for (int i = 0; i < 8; ++i)
            combo.addItem(QStringLiteral("Preset %1").arg(i));
        combo.setCurrentIndex(2);
        // Twelve visible rows exceed the eight items, so the open list shows every item without
        // scrolling and all indices get drawn.
        combo.setMaxVisibleItems(12);
        struct TCall {
            int index;
            QRect rect;
            TVXComboBox::TOwnerDrawState state;
        };
        QList<TCall> calls;
        combo.OnDrawItem = [&](TVXComboBox& sender, QPainter& canvas, int index, const QRect& rect,
                               TVXComboBox::TOwnerDrawState state) {
            QCOMPARE(&sender, &combo);
            calls.append({index, rect, state});
            // The handler paints a known green, so the grab below can prove its painting reaches
            // the control.
            canvas.fillRect(rect, QColor(0, 128, 0));
        };
        combo.setGeometry(6, 15, 173, 22);
        window.resize(200, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Calls made by showing the window are dropped, so only the calls made by the grab below
        // are counted.
        calls.clear();
        const QImage closed = Grab(&combo);
        // Grabbing the closed control draws exactly the current item, index 2, flagged
        // odComboBoxEdit, in the edit field's rectangle, 16 pixels high.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].index, 2);
        QVERIFY(calls[0].state & TVXComboBox::odComboBoxEdit);
        QCOMPARE(calls[0].rect, combo.EditFieldRect());
        QCOMPARE(calls[0].rect.height(), 16);
        QCOMPARE(closed.pixelColor(calls[0].rect.center()), QColor(0, 128, 0));

        combo.showPopup();
        QVERIFY(combo.DroppedDown());
        QVERIFY(QTest::qWaitForWindowExposed(combo.view()->window()));
        calls.clear();
        // Grabbing the viewport forces the open list to paint every row.
        combo.view()->viewport()->grab();
        QList<int> drawn;
        for (const TCall& call : calls) {
            QVERIFY(!(call.state & TVXComboBox::odComboBoxEdit));
            QCOMPARE(call.rect.height(), 16);
            // Of the list rows, only index 2, the current item, may carry odSelected.
            QCOMPARE(bool(call.state & TVXComboBox::odSelected), call.index == 2);
            // A row may be drawn more than once, so indices are collected without duplicates
            // before the comparison.
            if (!drawn.contains(call.index))
                drawn << call.index;
        }
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        combo.hidePopup();
        QVERIFY(!combo.DroppedDown());

        // A list that is not owner-drawn never calls the handler.
        combo.SetStyle(TVXComboBox::csDropDownList);
        calls.clear();
        Grab(&combo);
        QVERIFY(calls.isEmpty());
    }

    // csOwnerDrawVariable asks for each item's height.
    void comboMeasuresVariableItems() {
        TVXComboBox combo;
        combo.SetStyle(TVXComboBox::csOwnerDrawVariable);
        combo.addItems({"a", "b", "c"});
        // Each row asks with a starting height of 16 and gets 10 + 10 * index back: row 2 becomes
        // 30 and row 0 becomes 10.
        combo.OnMeasureItem = [](TVXComboBox&, int index, int& height) {
            QCOMPARE(height, 16);
            height = 10 + 10 * index;
        };
        QListView* list = qobject_cast<QListView*>(combo.view());
        QVERIFY(list);
        // Rows are queried out of order, so the result cannot depend on any measuring order.
        QCOMPARE(list->sizeHintForRow(2), 30);
        QCOMPARE(list->sizeHintForRow(0), 10);
    }

    // OnChange follows the user's choice and editing, not selections made by code; OnDropDown
    // comes before the list opens.
    void comboEvents() {
        QWidget window;
        TVXComboBox combo(&window);
        combo.addItems({"3.5 HD disk", "5.25 HD disk", "ZIP 100 MB"});
        int changes = 0;
        combo.OnChange = [&](QObject* sender) {
            QCOMPARE(sender, &combo);
            ++changes;
        };
        // Choosing an item from code is not a change.
        combo.setCurrentIndex(1);
        QCOMPARE(changes, 0);
        // The Down key moves from index 1 to 2, which is a user's choice and counts as one change.
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(combo.currentIndex(), 2);
        QCOMPARE(changes, 1);

        // csDropDown gives the combo a line edit; typing two characters into it adds two changes,
        // for three in all.
        combo.SetStyle(TVXComboBox::csDropDown);
        QVERIFY(combo.lineEdit());
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("xy"));
        QCOMPARE(changes, 3);

        combo.SetStyle(TVXComboBox::csDropDownList);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool openAtDropDown = true;
        // The handler reads DroppedDown, which must still be false because OnDropDown comes before
        // the list opens; the item it adds must be in the list.
        combo.OnDropDown = [&](QObject*) {
            openAtDropDown = combo.DroppedDown();
            combo.addItem(QStringLiteral("added on opening"));
        };
        combo.showPopup();
        QVERIFY(!openAtDropDown);
        QCOMPARE(combo.view()->model()->rowCount(), 4);
        combo.hidePopup();
    }

    // csSimple keeps its list open under the edit field; a click in it picks the entry.
    void comboSimpleStyleList() {
        QWidget window;
        TVXComboBox combo(&window);
        combo.addItems({"Blue", "Green", "Red"});
        combo.SetStyle(TVXComboBox::csSimple);
        combo.setGeometry(5, 5, 120, 90);
        window.resize(140, 110);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // In csSimple the list is part of the control and is visible as soon as the window is
        // shown.
        QListView* list = combo.SimpleList();
        QVERIFY(list && list->isVisible());
        // The simple style has no button, so its button rectangle is empty and the edit field sits
        // wholly above the list.
        QVERIFY(combo.ButtonRect().isEmpty());
        QVERIFY(combo.lineEdit()->geometry().bottom() < list->geometry().top());
        int changes = 0;
        combo.OnChange = [&](QObject*) { ++changes; };
        // A click at the centre of row 2 must select "Red" and count as one change.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 0)).center());
        QCOMPARE(combo.currentIndex(), 2);
        QCOMPARE(combo.currentText(), QStringLiteral("Red"));
        QCOMPARE(changes, 1);
        combo.showPopup(); // the list is already open: nothing pops up
        QVERIFY(!combo.DroppedDown());
    }

    // --- language set -----------------------------------------------------------------------

    void languageSetApplies_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<QByteArray>("caption1");
        QTest::addColumn<QByteArray>("caption2");
        // For combos, shown is the entries joined by "|", then "@" and the current index, as built
        // by the show lambda.
        QTest::addColumn<QString>("shown"); // text, or the items joined by "|" and "@index"
        QTest::addColumn<QString>("hint");
        // Texts are Windows-1252: 0xF6 is "ö", 0xDF "ß", 0x80 "€".
        QTest::newRow("edit: first text") << "edit" << 1
                                          << QByteArray("Gr\xF6\xDF"
                                                        "e")
                                          << QByteArray("size") << "Größe"
                                          << "Hinweis €";
        QTest::newRow("edit: second text") << "edit" << 2
                                           << QByteArray("Gr\xF6\xDF"
                                                         "e")
                                           << QByteArray("size") << "size"
                                           << "hint";
        // An empty caption leaves the edit's text alone, while the hint is still applied.
        QTest::newRow("edit: empty caption keeps the text, hint set")
            << "edit" << 1 << QByteArray() << QByteArray("size") << "before"
            << "Hinweis €";
        // Only languages 1 and 2 are applied; with 3, both the text and the old hint stay.
        QTest::newRow("edit: other numbers change nothing")
            << "edit" << 3 << QByteArray("a") << QByteArray("b") << "before"
            << "old hint";
        // The caption is a comma list; a quoted entry keeps its comma, and the blank after a
        // separator is dropped. With three entries again, index 1 stays selected.
        QTest::newRow("combo: comma list, selection kept")
            << "combo" << 1 << QByteArray("One, \"Two, three\",Four") << QByteArray()
            << "One|Two, three|Four@1"
            << "Hinweis €";
        QTest::newRow("combo: blanks inside an entry stay")
            << "combo" << 2 << QByteArray() << QByteArray("User defined 1,User defined 2")
            << "User defined 1|User defined 2@1"
            << "hint";
        // A single entry makes the old index 1 invalid, so the selection is cleared to -1.
        QTest::newRow("combo: fewer entries drop the selection")
            << "combo" << 1 << QByteArray("Only") << QByteArray() << "Only@-1"
            << "Hinweis €";
        QTest::newRow("combo: empty caption keeps the entries")
            << "combo" << 1 << QByteArray() << QByteArray("x") << "a|b|c@1"
            << "Hinweis €";
        QTest::newRow("label: caption and hint")
            << "label" << 1 << QByteArray("More options") << QByteArray() << "More options"
            << "Hinweis €";
        // Unlike the edit, the label takes an empty caption too and ends up showing no text.
        QTest::newRow("label: empty caption is applied too")
            << "label" << 2 << QByteArray("More options") << QByteArray() << ""
            << "hint";
        // The spin edit parses the caption as a number and pulls it into the range: 2000 shows as
        // 1024.
        QTest::newRow("spin edit: the caption is parsed into the range")
            << "spin" << 1 << QByteArray("2000") << QByteArray() << "1024"
            << "Hinweis €";
    }

    void languageSetApplies() {
        QFETCH(QString, kind);
        QFETCH(int, language);
        QFETCH(QByteArray, caption1);
        QFETCH(QByteArray, caption2);
        QFETCH(QString, shown);
        QFETCH(QString, hint);

        // control owns the new widget; set and the show lambda point into it and are used only
        // while it is alive.
        std::unique_ptr<QWidget> control;
        TLanguageSet* set = nullptr;
        std::function<QString()> show;
        if (kind == u"combo") {
            auto* combo = new TVXComboBox;
            combo->addItems({"a", "b", "c"});
            combo->setCurrentIndex(1);
            set = &combo->LanguageSet();
            show = [combo] {
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items << combo->itemText(i);
                return items.join(u'|') + QStringLiteral("@%1").arg(combo->currentIndex());
            };
            control.reset(combo);
        } else if (kind == u"label") {
            auto* label = new TVXLabel;
            label->setText(QStringLiteral("before"));
            set = &label->LanguageSet();
            show = [label] { return label->text(); };
            control.reset(label);
        } else {
            // The spin edit is a TVXEdit, so one pointer serves both kinds, and qobject_cast tells
            // them apart for the range setup.
            TVXEdit* edit = kind == u"spin" ? new TVXSpinEdit : new TVXEdit;
            if (auto* spin = qobject_cast<TVXSpinEdit*>(edit)) {
                spin->SetMinValue(4);
                spin->SetMaxValue(1024);
                spin->SetValue(10);
            } else {
                edit->setText(QStringLiteral("before"));
            }
            set = &edit->LanguageSet();
            show = [edit] { return edit->text(); };
            control.reset(edit);
        }
        // The tooltip starts as "old hint", so rows that apply nothing can show it was kept.
        control->setToolTip(QStringLiteral("old hint"));
        set->SetLang1Caption(caption1);
        set->SetLang2Caption(caption2);
        set->SetLang1Hint(QByteArray("Hinweis \x80"));
        set->SetLang2Hint(QByteArray("hint"));
        // Captions and hints are all set first; only SetLanguage applies the chosen one to the
        // control.
        set->SetLanguage(language);
        QCOMPARE(show(), shown);
        QCOMPARE(control->toolTip(), hint);
    }

    // The form's loading applies the set once more, over what the control shows by then.
    void loadedAppliesTheLanguageSet() {
        TVXEdit edit;
        edit.LanguageSet().SetLang1Caption("Fill");
        edit.LanguageSet().SetLanguage(1);
        // The text is changed after the language was set; Loaded must replace it with "Fill"
        // again.
        edit.setText(QStringLiteral("changed"));
        edit.Loaded();
        QCOMPARE(edit.text(), QStringLiteral("Fill"));

        TVXLabel label;
        // Assign copies the edit's set into the label, whose Loaded then applies it.
        label.LanguageSet().Assign(edit.LanguageSet());
        label.Loaded();
        QCOMPARE(label.text(), QStringLiteral("Fill"));

        TVXComboBox combo;
        combo.LanguageSet().SetLang1Caption("A,B");
        // Assigning a set to itself must leave the caption intact, so Loaded restores both entries
        // after clear.
        combo.LanguageSet().Assign(combo.LanguageSet());
        combo.LanguageSet().SetLanguage(1);
        combo.clear();
        combo.Loaded();
        QCOMPARE(combo.count(), 2);
    }

    // SetLanguageSet copies into the control's own set without applying it; the form's
    // Loaded applies it, or, without a form builder, the first show does. After the builder's
    // Loaded a show keeps what code set since, and a later show loads nothing again.
    void firstShowLoadsUnlessLoaded_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loadedByBuilder");
        // addRow formats each row name from kind, giving two rows per control kind.
        for (const char* kind : {"edit", "combo", "label"}) {
            QTest::addRow("%s, only shown", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, loaded, then changed", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void firstShowLoadsUnlessLoaded() {
        QFETCH(QString, kind);
        QFETCH(bool, loadedByBuilder);
        QWidget window;
        QWidget* control = nullptr;
        TLanguageSet* own = nullptr;
        std::function<void(const TLanguageSet&)> assign;
        std::function<void()> loaded;
        std::function<void(const QString&)> setShown;
        std::function<QString()> shown;
        if (kind == u"combo") {
            auto* combo = new TVXComboBox(&window);
            combo->addItem(QStringLiteral("before"));
            // The comma operator sets both pointers in one statement.
            control = combo, own = &combo->LanguageSet();
            assign = [combo](const TLanguageSet& set) { combo->SetLanguageSet(set); };
            loaded = [combo] { combo->Loaded(); };
            setShown = [combo](const QString& text) {
                combo->clear();
                combo->addItem(text);
            };
            // The combo's shown text adds its item count, and the others add "1", so all three
            // kinds can be checked against the same strings.
            shown = [combo] { return combo->itemText(0) + QString::number(combo->count()); };
        } else if (kind == u"label") {
            auto* label = new TVXLabel(&window);
            label->setText(QStringLiteral("before"));
            control = label, own = &label->LanguageSet();
            assign = [label](const TLanguageSet& set) { label->SetLanguageSet(set); };
            loaded = [label] { label->Loaded(); };
            setShown = [label](const QString& text) { label->setText(text); };
            shown = [label] { return label->text() + u'1'; };
        } else {
            auto* edit = new TVXEdit(&window);
            edit->setText(QStringLiteral("before"));
            control = edit, own = &edit->LanguageSet();
            assign = [edit](const TLanguageSet& set) { edit->SetLanguageSet(set); };
            loaded = [edit] { edit->Loaded(); };
            setShown = [edit](const QString& text) { edit->setText(text); };
            shown = [edit] { return edit->text() + u'1'; };
        }
        TLanguageSet fromForm;
        fromForm.SetLang1Caption("From the set");
        fromForm.SetLang1Hint("Hint");
        fromForm.SetLanguage(1);
        assign(fromForm);
        // Passing the control's own set must leave it unchanged, as the checks that follow show.
        assign(*own); // its own set: nothing to copy
        QCOMPARE(own->Lang1Caption(), QByteArray("From the set"));
        QCOMPARE(own->Language(), 1);
        // Before any Loaded or show, SetLanguageSet must not have applied anything: the control
        // still shows "before".
        QCOMPARE(shown(), QStringLiteral("before1"));
        if (loadedByBuilder) {
            // Loaded applies the set, and code then overrides the text; the first show must keep
            // that override.
            loaded();
            setShown(QStringLiteral("By code"));
        }
        window.show();
        QCOMPARE(shown(),
                 loadedByBuilder ? QStringLiteral("By code1") : QStringLiteral("From the set1"));
        // Either way, the hint ends up as the tooltip.
        QCOMPARE(control->toolTip(), QStringLiteral("Hint"));
        // Text set by code after the first show must survive a hide and a second show, which loads
        // nothing.
        setShown(QStringLiteral("Later"));
        window.hide();
        window.show();
        QCOMPARE(shown(), QStringLiteral("Later1"));
    }

    // --- flat borders ---------------------------------------------------------------------

    void flatBorderFollowsHotAndFocus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QColor>("border");
        for (const char* kind : {"edit", "spin", "combo"}) {
            const QString k = QString::fromLatin1(kind);
            // Each control kind gets the same eight states; "-left" means the mouse left
            // afterwards, and "custom" sets its own border colour.
            QTest::addRow("%s normal", kind) << k << "normal" << OutBorder;
            QTest::addRow("%s mouse over", kind) << k << "hot" << InBorder;
            QTest::addRow("%s mouse gone", kind) << k << "hot-left" << OutBorder;
            QTest::addRow("%s focused", kind) << k << "focused" << InBorder;
            QTest::addRow("%s focused, mouse gone", kind) << k << "focused-left" << InBorder;
            QTest::addRow("%s focus moved on", kind) << k << "focus-gone" << OutBorder;
            QTest::addRow("%s disabled while hot", kind) << k << "disabled" << OutBorder;
            QTest::addRow("%s own colours", kind) << k << "custom" << QColor(255, 0, 0);
        }
    }

    void flatBorderFollowsHotAndFocus() {
        QFETCH(QString, kind);
        QFETCH(QString, state);
        QFETCH(QColor, border);
        // The control is parented through TFocusWindow's layout, and window owns it from then on.
        QWidget* control = MakeControl(kind);
        TFocusWindow window(control);
        QVERIFY(window.Ready());
        // Focus starts on the other field, so the control's border starts in its unfocused state.
        window.other.setFocus();
        QVERIFY(!control->hasFocus());
        // The disabled row enters first and disables afterwards, so the control is disabled while
        // still hot.
        if (state == u"hot" || state == u"hot-left" || state == u"disabled")
            SendEnter(control);
        if (state == u"hot-left")
            SendLeave(control);
        if (state == u"disabled")
            control->setEnabled(false);
        if (state.startsWith(u"focus")) {
            control->setFocus();
            QTRY_VERIFY(control->hasFocus());
            // Entering and leaving while focused must not bring back OutBorder: focus alone keeps
            // InBorder.
            SendEnter(control);
            SendLeave(control);
        }
        if (state == u"focus-gone") {
            window.other.setFocus();
            QTRY_VERIFY(!control->hasFocus());
        }
        if (state == u"custom") {
            // 0x00BBGGRR: red in the low byte.
            control->setProperty("ColorOutBorder", 0x0000FFu);
        }
        const QImage image = Grab(control);
        QCOMPARE(RingColor(image, 0), border);
        // Just inside the border: the field's own colour, no sunken edge.
        QCOMPARE(image.pixelColor(1, 1), control->palette().color(QPalette::Base));
        QCOMPARE(image.pixelColor(1, image.height() / 2), control->palette().color(QPalette::Base));
    }

    // With a Qt style chosen by the user the look is the style's: its frame, whatever the
    // mouse does; switching the style off brings the flat border back.
    void themedLeavesTheLookToTheStyle() {
        // Themes are on only while the two controls are constructed; they stay themed after the
        // global switch goes back off.
        SetThemesActive(true);
        TVXEdit edit;
        TVXComboBox combo;
        SetThemesActive(false);
        QVERIFY(edit.Themed() && combo.Themed());
        QVERIFY(edit.hasFrame());
        edit.resize(100, 22);
        SendEnter(&edit);
        QImage image = Grab(&edit);
        // The middle of the left edge and the top centre must not be InBorder, even though the
        // edit is hovered.
        QVERIFY(image.pixelColor(0, 11) != InBorder);
        QVERIFY(image.pixelColor(50, 0) != InBorder);

        // Turning Themed off drops the frame, and the still-hovered edit then gets a uniform
        // InBorder ring.
        edit.SetThemed(false);
        QVERIFY(!edit.hasFrame());
        QCOMPARE(RingColor(Grab(&edit), 0), InBorder);

        combo.resize(120, 22);
        SendEnter(&combo);
        // The themed combo does not show InBorder at its top centre while hovered; unthemed, it
        // gets the full ring.
        QVERIFY(Grab(&combo).pixelColor(60, 0) != InBorder);
        combo.SetThemed(false);
        QCOMPARE(RingColor(Grab(&combo), 0), InBorder);
    }

    // The closed combo box: border, a ring of its own colour, the flat button and the arrow
    // of 5, 3 and 1 pixels pointing down, or up while the list is open.
    void comboButtonAndArrow_data() {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("open");
        QTest::newRow("closed") << false << false;
        QTest::newRow("open") << false << true;
        QTest::newRow("right-to-left") << true << false;
    }

    void comboButtonAndArrow() {
        QFETCH(bool, rightToLeft);
        QFETCH(bool, open);
        QWidget window;
        TVXComboBox combo(&window);
        combo.addItems({"3.5 HD disk", "ZIP 100 MB"});
        // The control colour (255, 251, 240) is to fill the ring just inside the border and the
        // field left of the button.
        combo.SetColor(RgbColor(255, 251, 240));
        // NoFocus keeps focus from turning the border to InBorder, so only OutBorder is expected.
        combo.setFocusPolicy(Qt::NoFocus);
        if (rightToLeft)
            combo.setLayoutDirection(Qt::RightToLeft);
        // Away from the window's corner, where the pointer rests on this platform.
        combo.setGeometry(20, 10, 173, 22);
        window.resize(220, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (open)
            combo.showPopup();
        // The grab is taken while the popup is open, so that row checks the arrow pointing up.
        const QImage image = Grab(&combo);
        if (open)
            combo.hidePopup();

        QCOMPARE(RingColor(image, 0), OutBorder);
        QCOMPARE(RingColor(image, 1), QColor(255, 251, 240));
        // The button is as wide as the style's scroll bar extent.
        const int thumb = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
        // With an extent of 16, left to right, the button spans x 155..170 of the 173-pixel width
        // and y 2..19; right to left it starts at x 2.
        const QRect button(rightToLeft ? 2 : 173 - thumb - 2, 2, thumb, 22 - 4);
        const QColor face = combo.palette().color(QPalette::Button);
        QCOMPARE(image.pixelColor(button.left() + 2, button.top() + 2), face);
        // The field left of the button shows the control's colour.
        const int fieldX = rightToLeft ? button.right() + 4 : button.left() - 3;
        QCOMPARE(image.pixelColor(fieldX, 3), QColor(255, 251, 240));

        // x0 is the arrow's left end, two left of the button's centre, so the 5-pixel row spans
        // x0..x0+4; y0 is the vertical middle.
        const int x0 = button.left() + button.width() / 2 - 2;
        const int y0 = button.top() + button.height() / 2;
        const QColor black(Qt::black);
        // Row 0 is 5 pixels wide, row 1 is 3 and row 2 is 1; closed, the wide row is at y0 and the
        // arrow points down, open, the rows are flipped so it points up.
        for (int row = 0; row < 3; ++row) {
            const int y = open ? y0 + 2 - row : y0 + row;
            // One column either side, x0-1 and x0+5, is included so that any black outside the
            // arrow also fails.
            for (int x = x0 - 1; x <= x0 + 5; ++x) {
                const bool inArrow = x >= x0 + row && x < x0 + 5 - row;
                QCOMPARE(image.pixelColor(x, y) == black, inArrow);
            }
        }
        // Nothing black above or below the three rows.
        for (int x = x0; x < x0 + 5; ++x) {
            QVERIFY(image.pixelColor(x, y0 - 1) != black);
            QVERIFY(image.pixelColor(x, y0 + 3) != black);
        }
    }

    // The simple style gets both frames but no button and no arrow.
    void comboSimpleStyleHasNoButton() {
        TVXComboBox combo;
        combo.SetStyle(TVXComboBox::csSimple);
        combo.resize(120, 90);
        const QImage image = Grab(&combo);
        QCOMPARE(RingColor(image, 0), OutBorder);
        // Inside the OutBorder ring, the simple style draws a second ring in the Base colour.
        QCOMPARE(RingColor(image, 1), combo.palette().color(QPalette::Base));
        const QColor face = combo.palette().color(QPalette::Button);
        // The area where a button would be, x 90..117 and y 2..19, must hold neither arrow black
        // nor the button face colour.
        for (int y = 2; y < 20; ++y)
            for (int x = 90; x < 118; ++x) {
                QVERIFY(image.pixelColor(x, y) != QColor(Qt::black));
                QVERIFY(image.pixelColor(x, y) != face);
            }
    }
};

// Runs the slots of TestEditsLabels under a QApplication, which the widgets and clipboard need.
TESSALOOM_TEST_MAIN(TestEditsLabels, QApplication)
#include "tst_edits_labels.moc"

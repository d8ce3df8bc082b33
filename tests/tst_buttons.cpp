/*
 * Tests for the dialog push button and the two speed buttons, mostly by grabbing their pixels. The
 * pixel tests build a TPanel window with a known background colour, add controls through helpers
 * such as DialogButton, show the panel without giving it focus and move the pointer away. They
 * then drive a state by mouse, keyboard or setter and compare grabbed pixels with expected TColor
 * values. Each *_data function fills rows that the slot of the same name reads with QFETCH, and
 * init turns Qt styles off before each test so the buttons paint their own faces. The density test
 * runs the test program again with a scale factor of two and checks its own body in that child.
 */
#include "base/text/AnsiCodePage.h"
#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VxSpeed2Btn.h"
#include "controls/VxSpeedBtn.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetProbe.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <memory>

namespace {
constexpr TColor Background = 0xF0FBFF; // the main window's default background colour
constexpr TColor DialogFace = 0xC8D0D4; // the MainColor of the program's buttons

// Converts the pixel to a TColor, so results compare directly with the TColor constants and with
// AdjustColor results.
TColor At(const QImage& image, int x, int y) {
    return FromQColor(image.pixelColor(x, y));
}

// Scans the rectangle inclusively, from top to bottom and left to right, and stops at the first
// match; an empty rectangle has no pixels and gives false.
bool Contains(const QImage& image, const QRect& area, TColor color) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (At(image, x, y) == color)
                return true;
    return false;
}

// A shown, active window with the main window's background for the controls to sit on.
struct TPanel {
    // Owns the window; every control made with it as parent is destroyed along with the panel at
    // the end of each test or data row.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TPanel() {
        // Without auto-fill the palette's Window colour would not be painted, and the corner and
        // shadow rows compare against Background.
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, ToQColor(Background));
        // Black button text is the colour that the unfocused caption rows in captionColour expect.
        palette.setColor(QPalette::ButtonText, Qt::black);
        window->setPalette(palette);
        window->resize(400, 200);
    }
    // On failure QVERIFY returns only from Show itself, not from the test that called it.
    void Show() { QVERIFY(ShowActiveWithoutFocus(window.get())); }
};

// The 105 x 27 geometry is what every fixed coordinate in faceShades and captionColour assumes,
// and a fixed bold 12-pixel font keeps caption measurements stable from run to run.
TVXBtn* DialogButton(QWidget* parent, const QString& caption = {}) {
    auto* button = new TVXBtn(parent);
    button->setGeometry(20, 20, 105, 27);
    button->SetMainColor(DialogFace);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    button->setFont(font);
    button->setText(caption);
    // A colour of its own that the parent lacks, so the corners prove they show the parent.
    QPalette palette = button->palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    button->setPalette(palette);
    return button;
}

// Every face comparison in this file grabs in RGB32, so At reads all grabs in the same pixel
// layout.
QImage Grab(QWidget* widget) {
    return GrabInWindow(widget, QImage::Format_RGB32);
}

// "hot": the pointer over the button; "pressed": the left button held down on it.
void MouseInto(TVXBtn* button, const QString& state) {
    if (state == QLatin1String("hot"))
        Hover(button);
    // The press stays held here: faceShades releases it after grabbing, and captionColour disables
    // the button while it is still held.
    if (state == QLatin1String("pressed"))
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 13));
}

// A 9 x 9 glyph: green (its transparent colour, the bottom-left pixel) around a red 5 x 5.
QImage RedSquareGlyph() {
    // After the green fill, the red square covers columns and rows 2 to 6 of the glyph.
    QImage glyph(9, 9, QImage::Format_RGB888);
    glyph.fill(QColor(0, 255, 0));
    QPainter(&glyph).fillRect(2, 2, 5, 5, QColor(255, 0, 0));
    return glyph;
}

// Unites a 1 x 1 rectangle for each matching pixel; when nothing matches the result is a null
// QRect, which no expected rectangle equals.
QRect BoundsOf(const QImage& image, TColor color) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == color)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
} // namespace

class TestButtons : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and each data row, so a test that turns styles on for one
    // control does not leak that into later tests.
    void init() { SetThemesActive(false); }

    // The three faces of a 105 x 27 dialog button, pixel by pixel where the shades meet.
    void faceShades_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<uint>("color");
        // m is the face colour and s the default shadow colour; except for the fixed light pen,
        // the expected shades are derived through AdjustColor, so they follow that function rather
        // than fixed numbers.
        const TColor m = DialogFace, s = TVXBtn::DefaultShadowColor;
        const auto a = [](TColor c, int n) { return uint(AdjustColor(c, n)); };
        // In the normal face the light pen runs two pixels in from each edge of the 105 x 27
        // button (y 2, x 2, x 102 and y 24), and the shadow lies at x 103 and y 25, so (104, 26)
        // is outside.
        QTest::newRow("normal: light pen, top") << "normal" << QPoint(50, 2) << 0xF0F8FCu;
        QTest::newRow("normal: light pen, left") << "normal" << QPoint(2, 13) << 0xF0F8FCu;
        QTest::newRow("normal: light pen, right") << "normal" << QPoint(102, 13) << 0xF0F8FCu;
        QTest::newRow("normal: light pen, bottom") << "normal" << QPoint(50, 24) << 0xF0F8FCu;
        QTest::newRow("normal: fill") << "normal" << QPoint(50, 13) << uint(m);
        QTest::newRow("normal: fill, lower right") << "normal" << QPoint(99, 21) << uint(m);
        QTest::newRow("normal: inner dark pen") << "normal" << QPoint(50, 3) << a(m, -40);
        QTest::newRow("normal: highlight") << "normal" << QPoint(50, 5) << a(m, 30);
        QTest::newRow("normal: highlight, left") << "normal" << QPoint(5, 13) << a(m, 30);
        QTest::newRow("normal: lowlight") << "normal" << QPoint(50, 22) << a(m, -30);
        QTest::newRow("normal: lowlight, right") << "normal" << QPoint(100, 13) << a(m, -30);
        QTest::newRow("normal: shadow, bottom") << "normal" << QPoint(50, 25) << a(s, -50);
        QTest::newRow("normal: shadow, right") << "normal" << QPoint(103, 13) << a(s, -50);
        QTest::newRow("normal: corner shows parent")
            << "normal" << QPoint(0, 0) << uint(Background);
        QTest::newRow("normal: outside shadow") << "normal" << QPoint(104, 26) << uint(Background);

        // When hot, the pen moves to the outer edge and the shadow on the right widens to three
        // steps, going from -25 at x 104 to -70 at 103 and -80 at 102; x 101, under the face,
        // stays at -80.
        QTest::newRow("hot: lifted pen, top") << "hot" << QPoint(50, 0) << a(m, 55);
        QTest::newRow("hot: lifted pen, left") << "hot" << QPoint(0, 13) << a(m, 55);
        QTest::newRow("hot: inner pen") << "hot" << QPoint(50, 1) << a(m, -25);
        QTest::newRow("hot: fill") << "hot" << QPoint(50, 12) << a(m, 15);
        QTest::newRow("hot: highlight") << "hot" << QPoint(50, 3) << a(m, 45);
        QTest::newRow("hot: lowlight") << "hot" << QPoint(50, 20) << a(m, -5);
        QTest::newRow("hot: shadow step 1") << "hot" << QPoint(104, 13) << a(s, -25);
        QTest::newRow("hot: shadow step 2") << "hot" << QPoint(103, 13) << a(s, -70);
        QTest::newRow("hot: shadow step 3") << "hot" << QPoint(102, 13) << a(s, -80);
        QTest::newRow("hot: shadow under face") << "hot" << QPoint(101, 13) << a(s, -80);
        QTest::newRow("hot: shadow, bottom") << "hot" << QPoint(50, 26) << a(s, -25);
        QTest::newRow("hot: corner shows parent") << "hot" << QPoint(104, 0) << uint(Background);

        // When pressed, the light pen moves to the right and bottom edges, the fill darkens by 15
        // and the shadow disappears, so (2, 13) and (1, 1) show the parent.
        QTest::newRow("pressed: sunk pen, right") << "pressed" << QPoint(104, 13) << a(m, 55);
        QTest::newRow("pressed: sunk pen, bottom") << "pressed" << QPoint(50, 26) << a(m, 55);
        QTest::newRow("pressed: inner pen") << "pressed" << QPoint(50, 5) << a(m, -65);
        QTest::newRow("pressed: fill") << "pressed" << QPoint(50, 13) << a(m, -15);
        QTest::newRow("pressed: upper line") << "pressed" << QPoint(50, 7) << a(m, -25);
        QTest::newRow("pressed: lower line") << "pressed" << QPoint(50, 24) << a(m, -25);
        QTest::newRow("pressed: no shadow") << "pressed" << QPoint(2, 13) << uint(Background);
        QTest::newRow("pressed: corner") << "pressed" << QPoint(1, 1) << uint(Background);
    }
    // Every row builds a fresh panel, so one row's hover or press cannot carry over into the next.
    void faceShades() {
        QFETCH(QString, state);
        QFETCH(QPoint, at);
        QFETCH(uint, color);
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get());
        panel.Show();
        // Moving the pointer away before MouseInto keeps a "normal" row from being hot because of
        // wherever the pointer was left.
        MoveAway(panel.window.get());
        MouseInto(button, state);
        // The state is checked before the grab, so a wrong pixel can be told apart from a wrong
        // state.
        QCOMPARE(button->FaceState(), state == QLatin1String("hot") ? TVXBtn::TFaceState::Hot
                                      : state == QLatin1String("pressed")
                                          ? TVXBtn::TFaceState::Pressed
                                          : TVXBtn::TFaceState::Normal);
        const QImage face = Grab(button);
        // Compared as hex strings, so a failure prints both colours in readable form.
        QCOMPARE(QString::number(At(face, at.x(), at.y()), 16), QString::number(color, 16));
        // Ends the press that MouseInto started.
        if (state == QLatin1String("pressed"))
            QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 13));
    }

    // Caption colour by state: navy for the focused button, blue for the focused hot one,
    // grey for a disabled one (also focused, hot or pressed before it was disabled).
    void captionColour_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<uint>("color");
        // Navy 0x800000 appears only with focus and no hover, red 0xFF0000 only with focus and
        // hover; pressing a focused button returns the caption to black.
        QTest::newRow("normal") << false << "normal" << true << 0x000000u;
        QTest::newRow("normal, focused") << true << "normal" << true << 0x800000u;
        QTest::newRow("hot") << false << "hot" << true << 0x000000u;
        QTest::newRow("hot, focused") << true << "hot" << true << 0xFF0000u;
        QTest::newRow("pressed, focused") << true << "pressed" << true << 0x000000u;
        QTest::newRow("disabled") << false << "normal" << false << 0x808080u;
        QTest::newRow("disabled while hot") << false << "hot" << false << 0x808080u;
        QTest::newRow("disabled while held") << true << "pressed" << false << 0x808080u;
    }
    void captionColour() {
        QFETCH(bool, focused);
        QFETCH(QString, state);
        QFETCH(bool, enabled);
        QFETCH(uint, color);
        TPanel panel;
        // A caption of three capital H letters gives solid vertical strokes inside the text area.
        TVXBtn* button = DialogButton(panel.window.get(), QStringLiteral("HHH"));
        panel.Show();
        MoveAway(panel.window.get());
        if (focused) {
            button->setFocus();
            QVERIFY(button->hasFocus());
        }
        MouseInto(button, state);
        // Disabling comes after the mouse, so the disabled rows check that the hot and held states
        // are dropped.
        button->setEnabled(enabled);
        const QImage face = Grab(button);
        // Columns 20 to 84 and rows 6 to 21 lie well inside the 105 x 27 face, clear of its pens
        // and shadow.
        const QRect textArea(20, 6, 65, 16);
        QVERIFY2(Contains(face, textArea, color), qPrintable(QString::number(color, 16)));
        // Each of the other caption colours must be absent, so a caption drawn partly in the wrong
        // colour also fails.
        for (TColor other : {0x000000u, 0x800000u, 0xFF0000u, 0x808080u})
            if (other != color)
                QVERIFY2(!Contains(face, textArea, other), qPrintable(QString::number(other, 16)));
        if (!enabled) {
            // The normal face, whatever the mouse did.
            QCOMPARE(button->FaceState(), TVXBtn::TFaceState::Normal);
            // The light pen of the normal face, the same pixel that the faceShades rows check.
            QCOMPARE(At(face, 50, 2), 0xF0F8FCu);
        }
    }

    void spaceKeyShowsPressedFace() {
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get());
        panel.Show();
        MoveAway(panel.window.get());
        button->setFocus();
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        // The Space press alone moves the button to its pressed look, the fill darkened by 15 as
        // in the pressed faceShades row.
        QTest::keyPress(button, Qt::Key_Space);
        QVERIFY(button->IsPressed());
        QCOMPARE(At(Grab(button), 50, 13), AdjustColor(DialogFace, -15));
        // Releasing any key lifts the face again.
        QTest::keyRelease(button, Qt::Key_Shift);
        QVERIFY(!button->IsPressed());
        QCOMPARE(At(Grab(button), 50, 13), DialogFace);
        // A single click still arrives when Space is released, so lifting the face on another key
        // did not cancel the click.
        QTest::keyRelease(button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 1);
    }

    // Centred by "Start", drawn from "S&tart": the two pictures differ only by the underline.
    void accessKeyIsUnderlinedNotMeasured() {
        TPanel panel;
        TVXBtn* marked = DialogButton(panel.window.get(), QStringLiteral("S&tart"));
        TVXBtn* plain = DialogButton(panel.window.get(), QStringLiteral("Start"));
        plain->move(20, 60);
        panel.Show();
        MoveAway(panel.window.get());
        const QImage a = Grab(marked), b = Grab(plain);
        const QFontMetrics metrics(marked->font());
        // The y of the baseline for a vertically centred caption; with a font height of 14 and an
        // ascent of 11, for example, 13 - 7 + 11 = 17, and every differing pixel must lie at or
        // below it.
        const int baseline = 27 / 2 - metrics.height() / 2 + metrics.ascent();
        int differing = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    ++differing;
                    QVERIFY2(y >= baseline, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                }
        // At least one pixel must differ, so the underline is really drawn.
        QVERIFY(differing > 0);
    }

    void focusInAndOutRepaint() {
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get(), QStringLiteral("HHH"));
        // A second focusable widget, so the focus has somewhere to go.
        auto* other = new QPushButton(panel.window.get());
        other->move(200, 100);
        panel.Show();
        MoveAway(panel.window.get());
        const QRect textArea(20, 6, 65, 16);
        button->setFocus();
        // QTRY_VERIFY processes events and retries until the repaint after the focus change has
        // happened.
        QTRY_VERIFY(Contains(Grab(button), textArea, 0x800000));
        other->setFocus();
        QTRY_VERIFY(!Contains(Grab(button), textArea, 0x800000));
    }

    // Painted on its own (as a grab sees it), the face still carries the parent in its corners.
    void cornersCarryTheParentOnTheirOwn() {
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get());
        panel.Show();
        // grab() paints the button by itself rather than through GrabInWindow; the top-right
        // corner must still show Background and not the button's own magenta.
        const QImage alone = button->grab().toImage();
        QCOMPARE(At(alone, 104, 0), Background);
    }

    void mouseEnterAndLeave() {
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get());
        QList<QString> events;
        // The captures are by reference, and each handler also checks that the sender it receives
        // is the button itself.
        button->OnMouseEnter = [&](QObject* sender) {
            QCOMPARE(sender, button);
            events << QStringLiteral("enter");
        };
        button->OnMouseLeave = [&](QObject* sender) {
            QCOMPARE(sender, button);
            events << QStringLiteral("leave");
        };
        panel.Show();
        MoveAway(panel.window.get());
        Hover(button);
        QVERIFY(button->IsHot());
        MoveAway(panel.window.get());
        QVERIFY(!button->IsHot());
        // Exactly one enter and one leave, in that order.
        QCOMPARE(events, (QList<QString>{QStringLiteral("enter"), QStringLiteral("leave")}));
    }

    void checkStateAndEnabledChangesClearHot() {
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get());
        button->setCheckable(true);
        panel.Show();
        MoveAway(panel.window.get());
        Hover(button);
        QVERIFY(button->IsHot());
        // Changing the check state while hot drops the hot look, and the grab shows the normal
        // face's light pen again.
        button->setChecked(true);
        QVERIFY(!button->IsHot());
        QCOMPARE(At(Grab(button), 50, 2), 0xF0F8FCu);
        MoveAway(panel.window.get());
        Hover(button);
        QVERIFY(button->IsHot());
        // Disabling and enabling again also clears hot, even though the pointer never left.
        button->setEnabled(false);
        button->setEnabled(true);
        QVERIFY(!button->IsHot());
    }

    // With a Qt style in charge the button never paints its own face; switching the style off
    // brings the face back at once.
    void styleTakesOverTheLook() {
        TPanel panel;
        // This button is built while styles are off; the next one is built while they are on, and
        // it stays styled after they are turned off again.
        TVXBtn* own = DialogButton(panel.window.get(), QStringLiteral("Ok"));
        SetThemesActive(true);
        TVXBtn* styled = DialogButton(panel.window.get(), QStringLiteral("Ok"));
        styled->move(20, 60);
        SetThemesActive(false);
        panel.Show();
        MoveAway(panel.window.get());
        QVERIFY(styled->XPThemeActive());
        QVERIFY(!own->XPThemeActive());
        QVERIFY(Grab(styled) != Grab(own));
        // Switching off takes effect at once: the two buttons share caption, font, size and
        // colour, so their grabs become identical.
        styled->ThemeChanged(false);
        QVERIFY(!styled->XPThemeActive());
        QCOMPARE(Grab(styled), Grab(own));
        styled->ThemeChanged(true);
        QVERIFY(Grab(styled) != Grab(own));
    }

    // A button that was never given SetMainColor uses these defaults, and MainColor can also be
    // read as a Qt property.
    void colourDefaults() {
        TVXBtn button;
        QCOMPARE(button.MainColor(), 0xFCFCFCu);
        QCOMPARE(button.ShadowColor(), 0xC3C3C3u);
        QCOMPARE(button.property("MainColor").toUInt(), 0xFCFCFCu);
    }

    // Language 1 and 2 switch caption and hint; the caption bytes are Windows-1252. Loaded
    // applies a set that was copied in; other numbers change nothing.
    void languageSet_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("push button") << 0;
        QTest::newRow("speed button") << 1;
        QTest::newRow("plain speed button") << 2;
    }
    // One body serves the push button and both speed buttons, through control, set and two lambdas
    // bound to the concrete type.
    void languageSet() {
        QFETCH(int, kind);
        QWidget parent;
        QAbstractButton* control = nullptr;
        TLanguageSet* set = nullptr;
        std::function<void()> loaded;
        std::function<void(const TLanguageSet&)> assign;
        if (kind == 0) {
            auto* button = new TVXBtn(&parent);
            control = button, set = &button->LanguageSet();
            loaded = [button] { button->Loaded(); };
            assign = [button](const TLanguageSet& s) { button->SetLanguageSet(s); };
        } else {
            // The static_cast gives both arms of the conditional a common type.
            TVxSpeedButtonBase* button =
                kind == 1 ? static_cast<TVxSpeedButtonBase*>(new TVxSpeedBtn(&parent))
                          : new TVxSpeed2Btn(&parent);
            control = button, set = &button->LanguageSet();
            loaded = [button] { button->Loaded(); };
            assign = [button](const TLanguageSet& s) { button->SetLanguageSet(s); };
        }
        control->setText(QStringLiteral("initial"));
        set->SetLang1Caption("\xC4nderung &speichern");
        // The literal is split so that the hex escape does not absorb the "e" that follows, which
        // is itself a hex digit.
        set->SetLang1Hint("Stra\xDF"
                          "e");
        set->SetLang2Caption("&Save changes");
        set->SetLang2Hint("Street \x80");
        // Filling in captions and hints changes nothing until a language is chosen.
        QCOMPARE(control->text(), QStringLiteral("initial"));
        set->SetLanguage(1);
        QCOMPARE(control->text(), QStringLiteral("Änderung &speichern"));
        QCOMPARE(control->toolTip(), QStringLiteral("Straße"));
        set->SetLanguage(2);
        QCOMPARE(control->text(), QStringLiteral("&Save changes"));
        QCOMPARE(control->toolTip(), QStringLiteral("Street €"));
        // The language-2 text stays in place.
        set->SetLanguage(3);
        QCOMPARE(control->text(), QStringLiteral("&Save changes"));

        TLanguageSet copied;
        copied.SetLang1Caption("One");
        copied.SetLang1Hint("First");
        copied.SetLanguage(1);
        // Copies into the button's own set: set still points at the button's set, which now holds
        // "One" and language 1.
        assign(copied);
        QCOMPARE(set->Lang1Caption(), QByteArray("One"));
        QCOMPARE(set->Language(), 1);
        // The copied set is stored but not yet applied to the caption.
        QCOMPARE(control->text(), QStringLiteral("&Save changes")); // copied, not yet applied
        // Loaded applies the stored set, caption and hint together.
        loaded();
        QCOMPARE(control->text(), QStringLiteral("One"));
        QCOMPARE(control->toolTip(), QStringLiteral("First"));
    }

    // On a screen of two device pixels per pixel the face is drawn at that density. A face
    // drawn at one pixel per pixel and scaled up is made of uniform 2 x 2 blocks; the caption
    // drawn at the screen's density has edges inside them. The test program runs itself again
    // with QT_SCALE_FACTOR=2 for this; in that child the function checks the face.
    void faceDrawnAtTheScreensDensity() {
        // This variable tells the child run apart from the parent run.
        static const char* const child = "TESSALOOM_SCALED_CHILD";
        if (!qEnvironmentVariableIsSet(child)) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // Scale factor 2 gives a device pixel ratio of two in the child.
            environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
            environment.insert(QString::fromLatin1(child), QStringLiteral("1"));
            QProcess scaled;
            scaled.setProcessEnvironment(environment);
            scaled.setProcessChannelMode(QProcess::MergedChannels);
            // Passing the function name makes the child run only this test.
            scaled.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("faceDrawnAtTheScreensDensity")});
            // Waits up to 60 seconds for the child to finish.
            QVERIFY(scaled.waitForFinished(60000));
            const QByteArray report = scaled.readAll();
            // Because output is merged, a failure shows the child's whole report.
            QVERIFY2(scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0,
                     report.constData());
            // The child must report a pass for this very function, so a child that skipped the
            // test or ran nothing does not count.
            QVERIFY2(report.contains("PASS   : TestButtons::faceDrawnAtTheScreensDensity"),
                     report.constData());
            return;
        }
        TPanel panel;
        TVXBtn* button = DialogButton(panel.window.get(), QStringLiteral("S&tart"));
        panel.Show();
        MoveAway(panel.window.get());
        QCOMPARE(button->devicePixelRatioF(), 2.0);
        const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // 105 x 27 logical pixels at ratio 2 make 210 x 54 device pixels.
        QCOMPARE(face.size(), QSize(210, 54));
        int finerThanOnePixel = 0;
        // Walks the image in 2 x 2 blocks aligned to even coordinates, counting each block whose
        // four pixels are not all the same.
        for (int y = 0; y + 1 < face.height(); y += 2)
            for (int x = 0; x + 1 < face.width(); x += 2) {
                const QRgb corner = face.pixel(x, y);
                if (face.pixel(x + 1, y) != corner || face.pixel(x, y + 1) != corner ||
                    face.pixel(x + 1, y + 1) != corner)
                    ++finerThanOnePixel;
            }
        QVERIFY(finerThanOnePixel > 0);
        // The shapes still fall on the button's own pixels: the normal face's light pen.
        QCOMPARE(At(face, 100, 4), 0xF0F8FCu);
        QCOMPARE(At(face, 101, 5), 0xF0F8FCu);
    }

    // Without a form builder the first show loads the button; after the builder's Loaded the
    // show keeps what code set since. Either way a later show loads nothing again.
    void firstShowLoadsUnlessLoaded_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("loadedByBuilder");
        // Gives six rows: each kind with and without a builder's Loaded.
        const char* const names[] = {"push button", "speed button", "plain speed button"};
        for (int kind = 0; kind < 3; ++kind) {
            QTest::addRow("%s, only shown", names[kind]) << kind << false;
            QTest::addRow("%s, loaded, then relabelled", names[kind]) << kind << true;
        }
    }
    void firstShowLoadsUnlessLoaded() {
        QFETCH(int, kind);
        QFETCH(bool, loadedByBuilder);
        QWidget window;
        QAbstractButton* control = nullptr;
        std::function<void()> loaded;
        TLanguageSet fromForm;
        fromForm.SetLang1Caption("From the set");
        fromForm.SetLanguage(1);
        if (kind == 0) {
            auto* button = new TVXBtn(&window);
            button->SetLanguageSet(fromForm);
            control = button, loaded = [button] { button->Loaded(); };
        } else {
            TVxSpeedButtonBase* button =
                kind == 1 ? static_cast<TVxSpeedButtonBase*>(new TVxSpeedBtn(&window))
                          : new TVxSpeed2Btn(&window);
            button->SetLanguageSet(fromForm);
            control = button, loaded = [button] { button->Loaded(); };
        }
        // SetLanguageSet alone leaves the text empty.
        QCOMPARE(control->text(), QString()); // the set is copied, not yet applied
        if (loadedByBuilder) {
            loaded();
            control->setText(QStringLiteral("By code"));
        }
        // The first show: it applies the set only if Loaded has not run.
        window.show();
        QCOMPARE(control->text(),
                 loadedByBuilder ? QStringLiteral("By code") : QStringLiteral("From the set"));
        // Show, hide and show again must keep text that code set after the first show.
        control->setText(QStringLiteral("Later"));
        window.hide();
        window.show();
        QCOMPARE(control->text(), QStringLiteral("Later"));
    }

    // The desktop's theme changed: the button asks again whether the user chose a Qt style.
    void themeChangeRereadsTheStyleChoice() {
        TVXBtn button;
        QVERIFY(!button.XPThemeActive());
        // One event object is reused; sendEvent delivers it synchronously, so the style choice is
        // re-read before each check.
        QEvent themeChange(QEvent::ThemeChange);
        SetThemesActive(true);
        QApplication::sendEvent(&button, &themeChange);
        QVERIFY(button.XPThemeActive());
        SetThemesActive(false);
        QApplication::sendEvent(&button, &themeChange);
        QVERIFY(!button.XPThemeActive());
    }

    // The speed button: frame, its Color inside, the glyph centred with its bottom-left
    // colour left out; one pixel down and right while down.
    void speedButtonGlyphOnColour() {
        TPanel panel;
        auto* button = new TVxSpeedBtn(panel.window.get());
        // 25 x 25, the size that the glyph offset in the next comment is computed from.
        button->setGeometry(10, 10, 25, 25);
        button->SetGlyph(RedSquareGlyph());
        button->SetColor(0xFF0000); // blue
        button->setText(QStringLiteral("Never shown"));
        panel.Show();
        MoveAway(panel.window.get());
        QImage face = Grab(button);
        // Glyph at 25 div 2 - 9 div 2 = 8; its red square at 10..14.
        QCOMPARE(BoundsOf(face, 0x0000FF), QRect(10, 10, 5, 5));
        // (8, 8) is the glyph's top-left pixel, which is green like the transparent bottom-left
        // pixel, so the fill shows through it.
        QCOMPARE(At(face, 8, 8), 0xFF0000u);  // transparent glyph pixel over the fill
        QCOMPARE(At(face, 3, 3), 0xFF0000u);  // fill inside the frame
        QVERIFY(At(face, 0, 0) != 0xFF0000u); // the frame

        button->SetGroupIndex(1);
        // With a group index, SetDown keeps the button down and its state becomes Exclusive.
        button->SetDown(true);
        QCOMPARE(button->State(), TVxSpeedButtonBase::TButtonState::Exclusive);
        face = Grab(button);
        // The square shifts one pixel down and to the right, from 10 to 11.
        QCOMPARE(BoundsOf(face, 0x0000FF), QRect(11, 11, 5, 5));
    }

    // Flat and without a Color the button is see-through; its edge shows under the mouse.
    void flatSpeedButtonShowsEdgeOnlyWhenHot() {
        TPanel panel;
        auto* button = new TVxSpeedBtn(panel.window.get());
        button->setGeometry(10, 10, 25, 25);
        button->SetGlyph(RedSquareGlyph());
        button->SetFlat(true);
        int entered = 0, left = 0;
        button->OnMouseEnter = [&](QObject*) { ++entered; };
        button->OnMouseLeave = [&](QObject*) { ++left; };
        panel.Show();
        MoveAway(panel.window.get());
        QImage face = Grab(button);
        // Inside the frame the flat button shows the panel, not a fill of its own.
        QCOMPARE(At(face, 3, 3), Background);
        QCOMPARE(At(face, 24, 12), Background);
        Hover(button);
        face = Grab(button);
        QCOMPARE(At(face, 3, 3), Background);
        // The edge at the right side takes the palette's Dark colour only while hot.
        QCOMPARE(At(face, 24, 12), FromQColor(button->palette().color(QPalette::Dark)));
        MoveAway(panel.window.get());
        QCOMPARE(At(Grab(button), 24, 12), Background);
        // One enter and one leave, matching the one hover and the one move away.
        QCOMPARE(entered, 1);
        QCOMPARE(left, 1);
    }

    // Grouped speed buttons stay down one at a time; without AllowAllUp the down one stays
    // down when clicked again.
    void speedButtonGroups() {
        TPanel panel;
        QList<TVxSpeedBtn*> buttons;
        for (int i = 0; i < 4; ++i) {
            auto* button = new TVxSpeedBtn(panel.window.get());
            button->setGeometry(10 + 30 * i, 10, 25, 25);
            // Three buttons share group 1, and the fourth is alone in group 2.
            button->SetGroupIndex(i < 3 ? 1 : 2);
            buttons << button;
        }
        auto* ungrouped = new TVxSpeedBtn(panel.window.get());
        ungrouped->move(200, 10);
        panel.Show();
        // The down button of group 2 must survive every click in group 1.
        buttons[3]->SetDown(true);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QVERIFY(buttons[0]->Down());
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(buttons[1]->Down());
        QVERIFY(!buttons[0]->Down());
        QVERIFY(buttons[3]->Down()); // another group
        // Clicking the down button again leaves it down.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(buttons[1]->Down());
        // SetDown(false) is refused too, while AllowAllUp is off.
        buttons[1]->SetDown(false);
        QVERIFY(buttons[1]->Down());
        buttons[1]->SetAllowAllUp(true);
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        QVERIFY(!buttons[1]->Down());
        // A button with no group index set does not latch, neither through SetDown nor through a
        // click.
        ungrouped->SetDown(true);
        QVERIFY(!ungrouped->Down());
        QTest::mouseClick(ungrouped, Qt::LeftButton);
        QVERIFY(!ungrouped->Down());
    }

    void speedButtonsDockByAlign() {
        QWidget parent;
        parent.resize(200, 100);
        auto* top = new TVxSpeed2Btn(&parent);
        top->resize(50, 20);
        auto* client = new TVxSpeedBtn(&parent);
        auto* left = new TVxSpeedBtn(&parent);
        left->resize(30, 10);
        auto* loose = new TVxSpeedBtn(&parent);
        loose->setGeometry(5, 5, 23, 22);
        // The alignments are set in the order client, left, top, yet top takes the full width and
        // left sits below it: the layout does not depend on the order of the calls.
        client->SetAlign(TAlign::alClient);
        left->SetAlign(TAlign::alLeft);
        top->SetAlign(TAlign::alTop);
        QCOMPARE(top->geometry(), QRect(0, 0, 200, 20));
        QCOMPARE(left->geometry(), QRect(0, 20, 30, 80));
        QCOMPARE(client->geometry(), QRect(30, 20, 170, 80));
        // A button without an alignment keeps its own geometry.
        QCOMPARE(loose->geometry(), QRect(5, 5, 23, 22));
        // Resizing the parent docks everything again, and so does hiding a docked button.
        parent.resize(300, 150);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(top->geometry(), QRect(0, 0, 300, 20));
        QCOMPARE(left->geometry(), QRect(0, 20, 30, 130));
        QCOMPARE(client->geometry(), QRect(30, 20, 270, 130));
        top->hide();
        // With top hidden, left takes the full height from y 0.
        QCOMPARE(left->geometry(), QRect(0, 0, 30, 150));
    }

    // The plain speed button draws its caption beside the glyph; the other one never does.
    void onlyThePlainSpeedButtonDrawsItsCaption() {
        TPanel panel;
        auto* captioned = new TVxSpeed2Btn(panel.window.get());
        captioned->setGeometry(10, 10, 90, 25);
        captioned->SetGlyph(RedSquareGlyph());
        auto* glyphOnly = new TVxSpeedBtn(panel.window.get());
        glyphOnly->setGeometry(10, 50, 90, 25);
        glyphOnly->SetGlyph(RedSquareGlyph());
        panel.Show();
        MoveAway(panel.window.get());
        // Grabbed before any text is set, for comparison afterwards.
        const QImage bare2 = Grab(captioned), bare1 = Grab(glyphOnly);
        captioned->setText(QStringLiteral("&Open"));
        glyphOnly->setText(QStringLiteral("&Open"));
        const QImage withText2 = Grab(captioned);
        QCOMPARE(Grab(glyphOnly), bare1);
        QVERIFY(withText2 != bare2);
        // Glyph and caption centred together, the glyph first.
        const QRect glyph = BoundsOf(withText2, 0x0000FF);
        // The block is the 9-pixel glyph, the spacing, and the caption's advance without the "&".
        const int blockWidth =
            9 + TVxSpeed2Btn::GlyphSpacing +
            QFontMetrics(captioned->font()).horizontalAdvance(QStringLiteral("Open"));
        // The red square starts two pixels into the glyph, so the glyph's left edge is
        // glyph.left() - 2, which must equal the centred start (90 - block) / 2.
        QCOMPARE(glyph.left() - 2, (90 - blockWidth) / 2);
        // Black caption pixels appear to the right of the glyph and none to its left.
        QVERIFY(
            Contains(withText2, QRect(glyph.right() + 1, 0, 90 - glyph.right() - 1, 25), 0x000000));
        QVERIFY(!Contains(withText2, QRect(0, 0, glyph.left(), 25), 0x000000));
    }
};

TESSALOOM_TEST_MAIN(TestButtons, QApplication)
#include "tst_buttons.moc"

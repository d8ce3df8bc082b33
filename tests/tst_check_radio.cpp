/*
 * Tests for a check box and a radio button that paint a 13-pixel glyph cell taken from a four-cell
 * bitmap strip. TToggle wraps either class, so one test body, driven by a "kind" data row, covers
 * both. TPanel provides a shown window with a known background, plus optional opaque stripe
 * siblings for the controls to show through. GlyphMismatch compares a control's glyph box with a
 * strip cell pixel by pixel; around it, the tests check OnChange, grouping, auto-sizing,
 * transparency, style switching and language sets. init turns Qt styles off before each test.
 */
#include "controls/StyleColors.h"
#include "controls/VXChkBx.h"
#include "controls/VXRdBut.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WidgetProbe.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <memory>

namespace {
constexpr TColor Background = 0xF0FBFF; // the main window's default background colour
constexpr QRgb Stripe = 0xFF3C78C8;     // a sibling lying under the controls

// The data rows store these values as int and cast them back with TKind.
enum TKind { CheckBox, RadioButton };

// Resource paths, passed to GlyphStrip and compared to tell the two strips apart.
const QString CheckStrip = QStringLiteral(":/images/VXCHKBOX.bmp");
const QString RadioStrip = QStringLiteral(":/images/VXRDBUT.bmp");

// A shown, active window with the main window's background for the controls to sit on.
struct TPanel {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TPanel() {
        // Needed for the Background colour to be painted, since transparent corners are compared
        // with it.
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, ToQColor(Background));
        window->setPalette(palette);
        window->resize(400, 200);
    }
    // On failure QVERIFY returns only from Show, not from the test that called it.
    void Show() { QVERIFY(ShowActiveWithoutFocus(window.get())); }
    // An opaque widget under everything created after it.
    QWidget* AddStripe(const QRect& where) {
        // Made before the controls, so it lies under them among the siblings; the colour has full
        // alpha, so the stripe is opaque.
        auto* stripe = new QWidget(window.get());
        stripe->setGeometry(where);
        stripe->setAutoFillBackground(true);
        QPalette palette = stripe->palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(Stripe));
        stripe->setPalette(palette);
        return stripe;
    }
};

// The two classes share their behaviour; the tests drive either through one face.
struct TToggle {
    // Exactly one of check and radio is set, and widget points at that same object.
    QAbstractButton* widget = nullptr;
    TVXChkBx* check = nullptr;
    TVXRdBut* radio = nullptr;

    TToggle(TKind kind, QWidget* parent, const QString& caption) {
        if (kind == CheckBox)
            widget = check = new TVXChkBx(parent);
        else
            widget = radio = new TVXRdBut(parent);
        // Radio buttons are made to fit their caption too, like check boxes that have a parent, so
        // both kinds size the same way in these tests.
        if (radio)
            radio->SetAllowAutoSize(true);
        widget->move(20, 20);
        SetText(caption);
    }
    void SetText(const QString& text) {
        if (check)
            check->setText(text);
        else
            radio->setText(text);
    }
    TGlyphCell Cell() const {
        return check ? check->CurrentGlyphCell() : radio->CurrentGlyphCell();
    }
    QRect GlyphBox() const { return check ? check->GlyphBox() : radio->GlyphBox(); }
    bool IsHot() const { return check ? check->IsHot() : radio->IsHot(); }
    bool IsPressed() const { return check ? check->IsPressed() : radio->IsPressed(); }
    QSize FittedSize() const { return check ? check->FittedSize() : radio->FittedSize(); }
    TLanguageSet& LanguageSet() { return check ? check->LanguageSet() : radio->LanguageSet(); }
    // Both arms are void, which a conditional expression allows.
    void Loaded() { check ? check->Loaded() : radio->Loaded(); }
    void SetLanguageSet(const TLanguageSet& set) {
        check ? check->SetLanguageSet(set) : radio->SetLanguageSet(set);
    }
    void SetTransparent(bool on) { check ? check->SetTransparent(on) : radio->SetTransparent(on); }
    void ThemeChanged(bool on) { check ? check->ThemeChanged(on) : radio->ThemeChanged(on); }
    bool Themed() const { return check ? check->Themed() : radio->Themed(); }
    // Returns a reference, so assigning a lambda to it installs the handler on the control.
    TNotifyEvent& OnChange() { return check ? check->OnChange : radio->OnChange; }
    const QString& Strip() const { return check ? CheckStrip : RadioStrip; }
};

QImage Grab(QWidget* widget) {
    return GrabInWindow(widget, QImage::Format_ARGB32);
}

// Whether the glyph box of `shot` shows `cell` of the strip, with `beneath` where the cell is
// transparent. Reports the first differing pixel.
QString GlyphMismatch(const QImage& shot, const QRect& box, const QImage& strip, int cell,
                      QRgb beneath) {
    // Anything other than a 13 x 13 box is reported before any pixel is read.
    if (box.size() != QSize(GlyphCellSize, GlyphCellSize))
        return QStringLiteral("box size %1x%2").arg(box.width()).arg(box.height());
    for (int y = 0; y < GlyphCellSize; ++y)
        for (int x = 0; x < GlyphCellSize; ++x) {
            // Cell n of the strip covers columns n * 13 to n * 13 + 12.
            const QRgb art = strip.pixel(cell * GlyphCellSize + x, y);
            // A strip pixel with zero alpha must show whatever lies beneath.
            const QRgb expected = qAlpha(art) == 0 ? beneath : art;
            const QRgb seen = shot.pixel(box.x() + x, box.y() + y);
            // Alpha is forced to opaque on both sides, so only RGB is compared.
            if ((seen | 0xFF000000u) != (expected | 0xFF000000u))
                return QStringLiteral("pixel %1,%2 is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(seen & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(expected & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
    // An empty string means every pixel matched; callers test it with isEmpty or compare it with
    // QString().
    return {};
}

// A font of the given text height, if the system has one.
std::optional<QFont> FontOfHeight(int height) {
    // Tries pixel sizes 6 to 39 until the metrics height equals the request; if none fits, the
    // caller skips the test.
    for (int pixels = 6; pixels < 40; ++pixels) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() == height)
            return font;
    }
    return std::nullopt;
}
} // namespace

class TestCheckRadio : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so styles turned on around one construction do not
    // leak into the next test.
    void init() { SetThemesActive(false); }

    // The strips: 52 x 13, four cells in the order checked hot, checked, unchecked hot,
    // unchecked; fuchsia around the radio circle is transparent, the check box has none.
    void glyphArtwork_data() {
        QTest::addColumn<QString>("strip");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<uint>("argb");
        // The expected ARGB colours that recur across several rows.
        const uint frame = 0xFF004080, tick = 0xFF40A040, orange = 0xFFF8A828;
        QTest::newRow("check, unchecked: frame") << CheckStrip << 3 << QPoint(0, 0) << frame;
        QTest::newRow("check, unchecked: white") << CheckStrip << 3 << QPoint(6, 6) << 0xFFFFFFFFu;
        QTest::newRow("check, unchecked: white edge")
            << CheckStrip << 3 << QPoint(1, 6) << 0xFFFFFFFFu;
        QTest::newRow("check, checked: pale blue")
            << CheckStrip << 1 << QPoint(2, 2) << 0xFFDEEAFAu;
        QTest::newRow("check, checked: tick") << CheckStrip << 1 << QPoint(5, 7) << tick;
        QTest::newRow("check, unchecked hot: ring") << CheckStrip << 2 << QPoint(1, 6) << orange;
        QTest::newRow("check, unchecked hot: empty")
            << CheckStrip << 2 << QPoint(6, 6) << 0xFFFFFFFFu;
        QTest::newRow("check, checked hot: frame") << CheckStrip << 0 << QPoint(12, 12) << frame;
        QTest::newRow("check, checked hot: ring") << CheckStrip << 0 << QPoint(11, 1) << orange;
        QTest::newRow("check, checked hot: tick") << CheckStrip << 0 << QPoint(5, 7) << tick;
        const uint ring = 0xFF404080, dot = 0xFF40C040;
        // A zero here means "fully transparent": glyphArtwork maps any pixel with zero alpha to 0
        // before comparing.
        QTest::newRow("radio, unchecked: outside") << RadioStrip << 3 << QPoint(0, 0) << 0u;
        QTest::newRow("radio, unchecked: ring") << RadioStrip << 3 << QPoint(6, 0) << ring;
        QTest::newRow("radio, unchecked: cream") << RadioStrip << 3 << QPoint(6, 6) << 0xFFFFFBF0u;
        QTest::newRow("radio, checked: outside") << RadioStrip << 1 << QPoint(12, 12) << 0u;
        QTest::newRow("radio, checked: grey") << RadioStrip << 1 << QPoint(2, 6) << 0xFFD8D8D8u;
        QTest::newRow("radio, checked: dot") << RadioStrip << 1 << QPoint(6, 6) << dot;
        QTest::newRow("radio, unchecked hot: ring") << RadioStrip << 2 << QPoint(1, 6) << orange;
        QTest::newRow("radio, checked hot: dot") << RadioStrip << 0 << QPoint(6, 6) << dot;
        QTest::newRow("radio, checked hot: outside") << RadioStrip << 0 << QPoint(12, 0) << 0u;
    }
    void glyphArtwork() {
        QFETCH(QString, strip);
        QFETCH(int, cell);
        QFETCH(QPoint, at);
        QFETCH(uint, argb);
        const bool radio = strip == RadioStrip;
        const QImage& image = GlyphStrip(strip, radio);
        // Four 13-pixel cells make 52 columns.
        QCOMPARE(image.size(), QSize(52, 13));
        const QRgb seen = image.pixel(cell * GlyphCellSize + at.x(), at.y());
        QCOMPARE(QString::number(qAlpha(seen) == 0 ? 0u : seen, 16), QString::number(argb, 16));
        // The check-box strip must be fully opaque everywhere, not only at the sampled points.
        if (!radio)
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    QVERIFY(qAlpha(image.pixel(x, y)) == 255);
    }

    // The cell for every state, compared pixel by pixel on the screen: hot or focused picks
    // the lit cells; a disabled control never looks lit.
    void glyphCellForState_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("hot");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("cell");
        // Nine rows per kind: hot or focused picks the lit cells 0 and 2, and a disabled control
        // gets 1 or 3 even under the pointer.
        for (TKind kind : {CheckBox, RadioButton}) {
            const char* name = kind == CheckBox ? "check box" : "radio";
            auto row = [&](const char* state) {
                // Returns a pointer because an auto return type would copy the QTestData instead
                // of referring to the row just added.
                return &QTest::newRow(qPrintable(
                    QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(state))));
            };
            *row("unchecked") << int(kind) << false << false << false << true << 3;
            *row("checked") << int(kind) << true << false << false << true << 1;
            *row("unchecked, hot") << int(kind) << false << true << false << true << 2;
            *row("checked, hot") << int(kind) << true << true << false << true << 0;
            *row("unchecked, focused") << int(kind) << false << false << true << true << 2;
            *row("checked, focused") << int(kind) << true << false << true << true << 0;
            *row("checked, hot and focused") << int(kind) << true << true << true << true << 0;
            *row("unchecked, disabled, hot") << int(kind) << false << true << false << false << 3;
            *row("checked, disabled") << int(kind) << true << false << false << false << 1;
        }
    }
    void glyphCellForState() {
        QFETCH(int, kind);
        QFETCH(bool, checked);
        QFETCH(bool, hot);
        QFETCH(bool, focused);
        QFETCH(bool, enabled);
        QFETCH(int, cell);
        TPanel panel;
        TToggle toggle(TKind(kind), panel.window.get(), QStringLiteral("&Option"));
        panel.Show();
        MoveAway(panel.window.get());
        // Hovering comes last, after disabling, so the disabled rows really have the pointer over
        // the control.
        toggle.widget->setChecked(checked);
        if (focused) {
            toggle.widget->setFocus();
            QVERIFY(toggle.widget->hasFocus());
        }
        toggle.widget->setEnabled(enabled);
        if (hot)
            Hover(toggle.widget);
        // Checks the reported cell and the painted pixels, so a right number with a wrong picture
        // also fails.
        QCOMPARE(int(toggle.Cell()), cell);
        const QString mismatch = GlyphMismatch(Grab(toggle.widget), toggle.GlyphBox(),
                                               GlyphStrip(toggle.Strip(), kind == RadioButton),
                                               cell, 0xFF000000u | ToQColor(Background).rgb());
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // Hot under the mouse, still lit while focused after the mouse left, plain once the focus
    // goes; holding the button down changes nothing.
    void hoverThenFocusThenNeither() {
        TPanel panel;
        TToggle toggle(CheckBox, panel.window.get(), QStringLiteral("Create &batch-file"));
        auto* elsewhere = new QLineEdit(panel.window.get());
        elsewhere->move(20, 100);
        panel.Show();
        MoveAway(panel.window.get());
        const QImage& strip = GlyphStrip(CheckStrip, false);
        const QRgb beneath = ToQColor(Background).rgb();
        auto shows = [&](int cell) {
            return GlyphMismatch(Grab(toggle.widget), toggle.GlyphBox(), strip, cell, beneath);
        };
        Hover(toggle.widget);
        QCOMPARE(shows(2), QString());
        // (3, 5) lies inside the glyph box, and holding the button there keeps the lit unchecked
        // cell 2.
        QTest::mousePress(toggle.widget, Qt::LeftButton, {}, QPoint(3, 5));
        QVERIFY(toggle.IsPressed());
        QCOMPARE(shows(2), QString());
        // Focus is taken while the button is still held.
        toggle.widget->setFocus();
        QTest::mouseRelease(toggle.widget, Qt::LeftButton, {}, QPoint(3, 5));
        QVERIFY(!toggle.IsPressed());
        // Undoes the check made by the click, so the unchecked cells stay the ones expected.
        toggle.widget->setChecked(false);
        // After the pointer leaves, the focus alone keeps cell 2 lit.
        MoveAway(panel.window.get());
        QVERIFY(!toggle.IsHot());
        QCOMPARE(shows(2), QString());
        // Once the line edit takes the focus, the glyph falls back to plain cell 3.
        elsewhere->setFocus();
        QCOMPARE(shows(3), QString());
    }

    // OnChange follows the user's mouse and keyboard, never setChecked; setChecked clears the
    // hot look.
    void onChangeOnlyForTheUser_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("check box") << int(CheckBox);
        QTest::newRow("radio") << int(RadioButton);
    }
    void onChangeOnlyForTheUser() {
        QFETCH(int, kind);
        TPanel panel;
        TToggle toggle(TKind(kind), panel.window.get(), QStringLiteral("&Join"));
        // A radio button is grouped with a sibling, as the program's are.
        QAbstractButton* sibling = nullptr;
        if (kind == RadioButton) {
            // The TToggle is a temporary, but its widget belongs to the panel window and outlives
            // it.
            sibling = TToggle(RadioButton, panel.window.get(), QStringLiteral("&Split")).widget;
            sibling->move(20, 60);
        }
        QList<QObject*> senders;
        toggle.OnChange() = [&](QObject* sender) { senders << sender; };
        panel.Show();
        MoveAway(panel.window.get());

        // Programmatic changes report nothing.
        toggle.widget->setChecked(true);
        toggle.widget->setChecked(false);
        QCOMPARE(senders.size(), 0);

        // The click reports once, with the control as sender.
        QTest::mouseClick(toggle.widget, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(toggle.widget->isChecked());
        QCOMPARE(senders, QList<QObject*>{toggle.widget});

        toggle.widget->setFocus();
        // Space reports again for both kinds: it unchecks the check box, while the radio stays
        // checked.
        QTest::keyClick(toggle.widget, Qt::Key_Space);
        QCOMPARE(senders.size(), 2);
        QCOMPARE(toggle.widget->isChecked(), kind == RadioButton); // a radio stays checked

        // Checking the sibling unchecks the radio through exclusivity without a report; the check
        // box was already unchecked by Space.
        if (sibling)
            sibling->setChecked(true);
        QVERIFY(!toggle.widget->isChecked());
        QCOMPARE(senders.size(), 2);
        Hover(toggle.widget);
        QVERIFY(toggle.IsHot());
        // setChecked clears the hot look while the pointer is still over the control, and still
        // reports nothing.
        toggle.widget->setChecked(true);
        QVERIFY(!toggle.IsHot());
        QCOMPARE(senders.size(), 2);
    }

    // Radio buttons of one parent exclude each other; those of another parent and check boxes
    // do not. Only the clicked radio reports a change.
    void radioButtonsGroupByParent() {
        TPanel panel;
        auto* groupA = new QWidget(panel.window.get());
        groupA->setGeometry(0, 0, 200, 100);
        auto* groupB = new QWidget(panel.window.get());
        groupB->setGeometry(200, 0, 200, 100);
        TToggle split(RadioButton, groupA, QStringLiteral("&Split"));
        TToggle join(RadioButton, groupA, QStringLiteral("&Join"));
        join.widget->move(20, 50);
        TToggle other(RadioButton, groupB, QStringLiteral("Other"));
        TToggle batch(CheckBox, groupA, QStringLiteral("Batch"));
        batch.widget->move(100, 20);
        QList<QObject*> changed;
        // One handler on the three radios, not on the check box.
        for (TToggle* t : {&split, &join, &other})
            t->OnChange() = [&](QObject* sender) { changed << sender; };
        panel.Show();
        // Set in code, so neither of these reports.
        other.widget->setChecked(true);
        batch.widget->setChecked(true);

        QTest::mouseClick(split.widget, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(split.widget->isChecked());
        QTest::mouseClick(join.widget, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(join.widget->isChecked());
        QVERIFY(!split.widget->isChecked());
        QVERIFY(other.widget->isChecked());
        QVERIFY(batch.widget->isChecked());
        // Only the two clicks report; join's click does not add an entry for split, which it
        // unchecked.
        QCOMPARE(changed, (QList<QObject*>{split.widget, join.widget}));
    }

    // Box width + 4 + caption width without "&", at least the box high and the text height + 2.
    void adjustBoundsFitsTheCaption() {
        // With a text height of 13, the fitted height is 13 + 2 = 15, and the width is 13 + 4 +
        // the caption width, for example 113 for a caption of 96 pixels.
        const std::optional<QFont> font = FontOfHeight(13);
        if (!font)
            QSKIP("no font with a text height of 13 pixels");
        TPanel panel;
        auto* check = new TVXChkBx(panel.window.get());
        check->setFont(*font);
        check->move(10, 10);
        check->setText(QStringLiteral("Create &batch-file"));
        const int captionWidth =
            QFontMetrics(*font).horizontalAdvance(QStringLiteral("Create batch-file"));
        QCOMPARE(check->geometry(), QRect(10, 10, 13 + 4 + captionWidth, 15));
        panel.Show();
        // A manual resize is undone at once by fitting.
        check->resize(300, 40); // replaced by the fitted size at once
        QCOMPARE(check->geometry(), QRect(10, 10, 13 + 4 + captionWidth, 15));
        check->AdjustBounds();
        QCOMPARE(check->geometry(), QRect(10, 10, 13 + 4 + captionWidth, 15));
        QCOMPARE(check->sizeHint(), QSize(13 + 4 + captionWidth, 15));

        // A small font still leaves the box its 13 pixels.
        QFont tiny = *font;
        // At 6 pixels the text height plus 2 falls below 13, so the box height of 13 wins.
        tiny.setPixelSize(6);
        check->setFont(tiny);
        QCOMPARE(check->height(), 13);
        QCOMPARE(check->width(),
                 13 + 4 +
                     QFontMetrics(tiny).horizontalAdvance(QStringLiteral("Create batch-file")));
    }

    // The caption on the left puts the box on the right and keeps the right edge in place.
    void captionOnTheLeftKeepsTheRightEdge() {
        TPanel panel;
        auto* check = new TVXChkBx(panel.window.get());
        check->move(150, 10);
        check->setText(QStringLiteral("Short"));
        check->SetAlignment(TLeftRight::taLeftJustify);
        check->AdjustBounds();
        // Right edge and left position recorded after the first fit.
        const int right = check->geometry().right();
        const int left = check->x();
        check->setText(QStringLiteral("A considerably longer caption"));
        QCOMPARE(check->geometry().right(), right);
        QVERIFY(check->x() < left);
        // The box sits at the far right, ending at width - 1.
        QCOMPARE(check->GlyphBox().right(), check->width() - 1);
        // Right-to-left text mirrors it: the box goes left.
        check->setLayoutDirection(Qt::RightToLeft);
        // The mirrored layout puts the box at x 0.
        QCOMPARE(check->GlyphBox().left(), 0);
    }

    void radioSizesItselfOnlyWhenAllowed() {
        QWidget parent;
        auto* radio = new TVXRdBut(&parent);
        // Auto-size is off by default, so geometry set in code survives a change of caption.
        QVERIFY(!radio->AllowAutoSize());
        radio->setGeometry(10, 10, 200, 30);
        radio->setText(QStringLiteral("&Split"));
        radio->setText(QStringLiteral("A caption far too long for two hundred pixels of room"));
        QCOMPARE(radio->geometry(), QRect(10, 10, 200, 30));
        // Turning it on fits at once and keeps the position.
        radio->SetAllowAutoSize(true);
        QCOMPARE(radio->size(), radio->FittedSize());
        QCOMPARE(radio->pos(), QPoint(10, 10));

        TVXChkBx orphan; // without a parent nothing is fitted
        orphan.resize(200, 30);
        orphan.setText(QStringLiteral("x"));
        QCOMPARE(orphan.size(), QSize(200, 30));
    }

    // Transparent controls show what lies under them (here an earlier sibling), with their
    // own look or the Qt style's; otherwise they fill with their window colour.
    void seeThrough_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("themed");
        QTest::addColumn<bool>("transparent");
        // Eight rows: both kinds, built with or without a style, transparent or opaque.
        for (TKind kind : {CheckBox, RadioButton})
            for (bool themed : {false, true})
                for (bool transparent : {true, false})
                    QTest::newRow(qPrintable(QStringLiteral("%1%2%3")
                                                 .arg(kind == CheckBox ? "check box" : "radio")
                                                 .arg(themed ? ", styled" : "")
                                                 .arg(transparent ? "" : ", opaque")))
                        << int(kind) << themed << transparent;
    }
    void seeThrough() {
        QFETCH(int, kind);
        QFETCH(bool, themed);
        QFETCH(bool, transparent);
        TPanel panel;
        panel.AddStripe(QRect(0, 15, 400, 40));
        // Styles are on only during construction, and a control built then stays styled.
        SetThemesActive(themed);
        TToggle toggle(TKind(kind), panel.window.get(), QStringLiteral("&Temporary directory"));
        SetThemesActive(false);
        toggle.SetTransparent(transparent);
        // Magenta marks the control's own fill, so an opaque control can be told apart from what
        // lies beneath it.
        QPalette own = toggle.widget->palette();
        own.setColor(QPalette::Window, Qt::magenta);
        toggle.widget->setPalette(own);
        panel.Show();
        MoveAway(panel.window.get());
        const QImage shot = Grab(toggle.widget);
        const QRgb expected = transparent ? Stripe : QColor(Qt::magenta).rgb();
        // The control sits at y 20 on the panel, inside the stripe that covers y 15 to 54, so its
        // top row near the right edge lies over the stripe.
        const QPoint clear(toggle.widget->width() - 2, 0);
        QCOMPARE(QString::number(shot.pixel(clear) | 0xFF000000u, 16),
                 QString::number(expected, 16));
        if (!themed && kind == RadioButton) {
            // Around the circle.
            const QRect box = toggle.GlyphBox();
            QCOMPARE(QString::number(shot.pixel(box.topLeft()) | 0xFF000000u, 16),
                     QString::number(expected, 16));
        }
    }

    // Painted on its own (as the Qt style or a grab sees it), a transparent control still
    // carries what lies under it: the parent and the earlier siblings.
    void paintsWhatLiesBeneathOnItsOwn_data() { onChangeOnlyForTheUser_data(); }
    void paintsWhatLiesBeneathOnItsOwn() {
        QFETCH(int, kind);
        TPanel panel;
        panel.AddStripe(QRect(0, 15, 400, 40));
        TToggle toggle(TKind(kind), panel.window.get(), QStringLiteral("&Temporary directory"));
        // Moved to y 20, so its top row lies inside the stripe's y 15 to 54.
        toggle.widget->move(30, 20);
        QPalette own = toggle.widget->palette();
        own.setColor(QPalette::Window, Qt::magenta);
        toggle.widget->setPalette(own);
        panel.Show();
        const QImage alone = toggle.widget->grab().toImage();
        QCOMPARE(QString::number(alone.pixel(toggle.widget->width() - 2, 0) | 0xFF000000u, 16),
                 QString::number(Stripe, 16));
    }

    // With a Qt style in charge neither control draws a glyph; switching the style off brings
    // the glyph back at once.
    void styleTakesOverTheGlyph_data() { onChangeOnlyForTheUser_data(); }
    void styleTakesOverTheGlyph() {
        QFETCH(int, kind);
        TPanel panel;
        SetThemesActive(true);
        TToggle toggle(TKind(kind), panel.window.get(), QStringLiteral("&Option"));
        SetThemesActive(false);
        panel.Show();
        MoveAway(panel.window.get());
        const QImage& strip = GlyphStrip(toggle.Strip(), kind == RadioButton);
        const QRgb beneath = ToQColor(Background).rgb();
        // While styled, no strip cell matches the glyph box.
        for (int cell = 0; cell < 4; ++cell)
            QVERIFY(!GlyphMismatch(Grab(toggle.widget), toggle.GlyphBox(), strip, cell, beneath)
                         .isEmpty());
        // With the style off, the plain unchecked cell 3 is painted at once.
        toggle.ThemeChanged(false);
        QCOMPARE(GlyphMismatch(Grab(toggle.widget), toggle.GlyphBox(), strip, 3, beneath),
                 QString());
    }

    // The desktop's theme changed: the control asks again whether the user chose a Qt style.
    void themeChangeRereadsTheStyleChoice_data() { onChangeOnlyForTheUser_data(); }
    void themeChangeRereadsTheStyleChoice() {
        QFETCH(int, kind);
        QWidget parent;
        TToggle toggle(TKind(kind), &parent, QStringLiteral("&Option"));
        QVERIFY(!toggle.Themed());
        QEvent themeChange(QEvent::ThemeChange);
        SetThemesActive(true);
        QApplication::sendEvent(toggle.widget, &themeChange);
        QVERIFY(toggle.Themed());
        SetThemesActive(false);
        QApplication::sendEvent(toggle.widget, &themeChange);
        QVERIFY(!toggle.Themed());
    }

    // Without a form builder the first show loads the control, which then fits the set's
    // caption; after the builder's Loaded the show keeps what code set since.
    void firstShowLoadsUnlessLoaded_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("loadedByBuilder");
        QTest::newRow("check box, only shown") << int(CheckBox) << false;
        QTest::newRow("check box, loaded, then relabelled") << int(CheckBox) << true;
        QTest::newRow("radio, only shown") << int(RadioButton) << false;
        QTest::newRow("radio, loaded, then relabelled") << int(RadioButton) << true;
    }
    void firstShowLoadsUnlessLoaded() {
        QFETCH(int, kind);
        QFETCH(bool, loadedByBuilder);
        QWidget window;
        // A placeholder caption, replaced when the set is applied.
        TToggle toggle(TKind(kind), &window, QStringLiteral("_"));
        TLanguageSet fromForm;
        fromForm.SetLang1Caption("Create &batch-file");
        fromForm.SetLanguage(1);
        toggle.SetLanguageSet(fromForm);
        if (loadedByBuilder) {
            toggle.Loaded();
            toggle.SetText(QStringLiteral("By code"));
        }
        window.show();
        QCOMPARE(toggle.widget->text(), loadedByBuilder ? QStringLiteral("By code")
                                                        : QStringLiteral("Create &batch-file"));
        // The first show also fits the control to the caption applied then.
        QCOMPARE(toggle.widget->size(), toggle.FittedSize());
        toggle.SetText(QStringLiteral("Later"));
        window.hide();
        window.show();
        QCOMPARE(toggle.widget->text(), QStringLiteral("Later"));
    }

    // Language 1 and 2 switch caption (Windows-1252 bytes) and hint, and the control refits.
    void languageSet_data() { onChangeOnlyForTheUser_data(); }
    void languageSet() {
        QFETCH(int, kind);
        QWidget parent;
        TToggle toggle(TKind(kind), &parent, QStringLiteral("_"));
        TLanguageSet& set = toggle.LanguageSet();
        // The literal is split so that the hex escape does not absorb the "e" that follows, a hex
        // digit.
        set.SetLang1Caption("&Gr\xF6\xDF"
                            "ere Dateien teilen");
        set.SetLang1Hint("Hinweis \x84"
                         "eins\x93");
        set.SetLang2Caption("&Split");
        set.SetLang2Hint("Hint two");
        set.SetLanguage(1);
        QCOMPARE(toggle.widget->text(), QStringLiteral("&Größere Dateien teilen"));
        QCOMPARE(toggle.widget->toolTip(), QStringLiteral("Hinweis „eins“"));
        // Applying a language refits the control to the new caption.
        QCOMPARE(toggle.widget->size(), toggle.FittedSize());
        const int longWidth = toggle.widget->width();
        set.SetLanguage(2);
        QCOMPARE(toggle.widget->text(), QStringLiteral("&Split"));
        QCOMPARE(toggle.widget->toolTip(), QStringLiteral("Hint two"));
        // The shorter caption makes the control narrower than it was with the long one.
        QVERIFY(toggle.widget->width() < longWidth);
        // Language 0 changes neither caption nor size.
        set.SetLanguage(0);
        QCOMPARE(toggle.widget->text(), QStringLiteral("&Split"));

        TLanguageSet copied;
        copied.SetLang2Caption("&Join");
        copied.SetLanguage(2);
        toggle.SetLanguageSet(copied);
        // SetLanguageSet copies into the control's own set, which keeps its address.
        QCOMPARE(&toggle.LanguageSet(), &set);
        // The copy takes effect only when Loaded runs.
        QCOMPARE(toggle.widget->text(), QStringLiteral("&Split"));
        toggle.Loaded();
        QCOMPARE(toggle.widget->text(), QStringLiteral("&Join"));
    }
};

TESSALOOM_TEST_MAIN(TestCheckRadio, QApplication)
#include "tst_check_radio.moc"

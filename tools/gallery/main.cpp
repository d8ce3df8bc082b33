// The controls' looks at a glance: every skinned control in each of its states and the window
// frame in all sixteen colour schemes. Shows a window, or with --png FILE writes the picture
// (use QT_QPA_PLATFORM=offscreen to do that without a display).

#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXImageList.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VXSpinEdit.h"
#include "controls/VxImage.h"
#include "controls/VxSpeed2Btn.h"
#include "controls/VxSpeedBtn.h"
#include "controls/VxXPForm.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <functional>

namespace {
// Background of every state cell and of each frame's client panel, so all controls are seen on one
// colour.
const QColor kCream(255, 251, 240);

// Makes a widget act as if the mouse had entered it by sending a QEnterEvent for its centre
// straight to it, with no real cursor; the global position is mapped from that centre.
void Hover(QWidget* widget) {
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &enter);
}

// Presses the left button at the widget's centre and never releases it, so the control stays in
// its pressed state.
void Press(QWidget* widget) {
    QTest::mousePress(widget, Qt::LeftButton, {},
                      QPoint(widget->width() / 2, widget->height() / 2));
}

// Small centred label used for the state names under each control and for the image-list names.
QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QFont small = label->font();
    small.setPointSize(7);
    label->setFont(small);
    return label;
}

// A row of one kind of control in several states, each with its state written under it.
QGroupBox* StateRow(const QString& title, const QStringList& states,
                    const std::function<QWidget*(QWidget*, const QString&)>& make) {
    auto* box = new QGroupBox(QLatin1Char(' ') + title + QLatin1Char(' '));
    auto* grid = new QGridLayout(box);
    for (int i = 0; i < states.size(); ++i) {
        auto* cell = new QWidget(box);
        // The cell fills its own background so cream shows behind the control instead of the page
        // colour.
        cell->setAutoFillBackground(true);
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Window, kCream);
        cell->setPalette(palette);
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(4, 4, 4, 4);
        // The callback creates the control as a child of the cell and receives the state name, so
        // it can choose a variant and register the state through Remember.
        QWidget* control = make(cell, states[i]);
        layout->addWidget(control, 0, Qt::AlignCenter);
        layout->addWidget(Caption(states[i], cell));
        // All cells go into row 0, one column per state, in the order of the list.
        grid->addWidget(cell, 0, i);
    }
    return box;
}

// Puts a control into a named state after the window is shown.
struct TStateChange {
    // Not owned here; the widget belongs to its cell through Qt's parent chain.
    QWidget* control;
    QString state;
};
// Filled while the page is built and read once by ApplyStates after the window is shown; focus,
// hover, press and disabling happen only then.
QList<TStateChange> gStates;

// Records the pair and hands the control back, so a factory can end with return Remember(control,
// state).
QWidget* Remember(QWidget* control, const QString& state) {
    gStates.append({control, state});
    return control;
}

void ApplyStates() {
    // Each state string is searched for keywords, so one entry can combine several: "focus hot"
    // gets focus and a hover, "flat pressed" only the press. Names without a keyword, such as
    // "normal" or "checked", change nothing here.
    for (const TStateChange& change : gStates) {
        if (change.state.contains(QLatin1String("focus")))
            change.control->setFocus(Qt::TabFocusReason);
        if (change.state.contains(QLatin1String("hot")))
            Hover(change.control);
        if (change.state.contains(QLatin1String("pressed")))
            Press(change.control);
        if (change.state.contains(QLatin1String("disabled")))
            change.control->setEnabled(false);
    }
}

QWidget* Frames() {
    auto* box = new QGroupBox(QStringLiteral(" Window frame in the sixteen colour schemes "));
    auto* grid = new QGridLayout(box);
    // One frame per colour scheme, four to a row: scheme 6 lands in row 1, column 2.
    for (int scheme = 0; scheme < XPFColorCount; ++scheme) {
        auto* holder = new QWidget(box);
        // The frame is placed by setGeometry inside this fixed-size holder rather than by a
        // layout, so the holder gives the grid cell its size.
        holder->setFixedSize(190, 90);
        auto* frame = new TVxXPForm(holder);
        frame->SetTitleHeight(27);
        frame->SetBottomTitleHeight(27);
        frame->SetTitleXOffset(10);
        frame->SetTitleYOffset(4);
        frame->SetBottomTitleXOffset(10);
        frame->SetBottomTitleYOffset(6);
        QFont title(QStringLiteral("Tahoma"));
        title.setPixelSize(13);
        title.setBold(true);
        frame->SetTitleFont(title);
        QFont bottom(QStringLiteral("Tahoma"));
        bottom.setPixelSize(11);
        frame->SetBottomTitleFont(bottom);
        // The index starts at 0, so the first title is XPFC1.
        frame->SetTitleCaption(QStringLiteral("XPFC%1").arg(scheme + 1));
        const TColor colour = StyleSampleColor(scheme);
        // Shows the scheme's sample colour as #rrggbb, each channel two hex digits padded with 0:
        // red 8, green 160, blue 255 gives #08a0ff.
        frame->SetBottomTitleCaption(QStringLiteral("#%1%2%3")
                                         .arg(RedOf(colour), 2, 16, QLatin1Char('0'))
                                         .arg(GreenOf(colour), 2, 16, QLatin1Char('0'))
                                         .arg(BlueOf(colour), 2, 16, QLatin1Char('0')));
        frame->SetStyleColor(scheme);
        frame->setGeometry(0, 0, 190, 90);
        auto* client = new QWidget(frame);
        client->setAutoFillBackground(true);
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, kCream);
        client->setPalette(palette);
        frame->SetClientPanel(client);
        // Four columns per row: scheme / 4 picks the row, scheme % 4 the column.
        grid->addWidget(holder, scheme / 4, scheme % 4);
    }
    return box;
}

QWidget* ImageStrips() {
    auto* box = new QGroupBox(QStringLiteral(" Image lists 1 to 4, enabled and greyed "));
    auto* grid = new QGridLayout(box);
    // Image size for resource IDs 1 to 4, indexed by id - 1.
    const QList<QSize> sizes = {{24, 24}, {18, 18}, {16, 16}, {16, 16}};
    for (int id = 1; id <= 4; ++id) {
        for (int greyed = 0; greyed < 2; ++greyed) {
            auto* list = new TVXImageList(box);
            list->SetWidth(sizes[id - 1].width());
            list->SetHeight(sizes[id - 1].height());
            list->SetDisabledImages(greyed == 1);
            list->SetResourceID(id);
            // Images sit side by side with a 4-pixel gap: at width 24 they start at x 0, 28 and
            // 56. qMax keeps the width at least 1 so an empty list still gives a valid image.
            QImage strip(qMax(1, list->Count() * (list->Width() + 4)), list->Height(),
                         QImage::Format_ARGB32);
            // The caption buttons belong on the blue title bar.
            strip.fill(id == 2 ? QColor(0, 73, 231) : kCream);
            QPainter painter(&strip);
            for (int i = 0; i < list->Count(); ++i)
                list->Draw(painter, i * (list->Width() + 4), 0, i);
            painter.end();
            auto* label = new QLabel(box);
            label->setPixmap(QPixmap::fromImage(strip));
            // Each list takes row id - 1; the normal strip uses columns 0 and 1 and the greyed one
            // columns 2 and 3, caption first. The normal caption is just the number and a blank.
            grid->addWidget(
                Caption(QStringLiteral("%1 %2").arg(id).arg(greyed ? "greyed" : ""), box), id - 1,
                greyed * 2);
            grid->addWidget(label, id - 1, greyed * 2 + 1, Qt::AlignLeft);
        }
    }
    return box;
}

QWidget* Gallery() {
    // No parent: the page is its own top-level window, and main deletes it.
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("Tessaloom controls"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(236, 233, 216));
    page->setPalette(palette);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Frames());

    // The state names serve both as keywords for ApplyStates and as the captions under each
    // control.
    const QStringList buttonStates = {"normal", "hot", "pressed", "focus", "focus hot", "disabled"};
    layout->addWidget(
        StateRow(QStringLiteral("TVXBtn"), buttonStates, [](QWidget* p, const QString& s) {
            auto* button = new TVXBtn(p);
            // The & marks the following letter as the mnemonic, drawn underlined.
            button->setText(QStringLiteral("S&tart"));
            button->setFixedSize(105, 27);
            QFont bold = button->font();
            bold.setBold(true);
            button->setFont(bold);
            return Remember(button, s);
        }));

    // Built once before the rows: the first 24 x 24 image of list 1, copied out before the
    // temporary list is destroyed; the factory below captures it by reference.
    auto helpGlyph = [] {
        TVXImageList list;
        list.SetWidth(24);
        list.SetHeight(24);
        list.SetResourceID(1);
        QImage glyph;
        list.GetBitmap(0, glyph);
        return glyph;
    }();
    layout->addWidget(
        StateRow(QStringLiteral("TVxSpeedBtn and TVxSpeed2Btn"),
                 {"flat", "flat hot", "flat pressed", "disabled", "caption", "caption hot"},
                 [&](QWidget* p, const QString& s) -> QWidget* {
                     // The two caption states get the small TVxSpeed2Btn; all other states get the
                     // flat TVxSpeedBtn with the help glyph.
                     if (s.startsWith(QLatin1String("caption"))) {
                         auto* button = new TVxSpeed2Btn(p);
                         button->setText(QStringLiteral("..."));
                         button->setFixedSize(19, 19);
                         return Remember(button, s);
                     }
                     auto* button = new TVxSpeedBtn(p);
                     button->SetFlat(true);
                     button->SetGlyph(helpGlyph);
                     button->setFixedSize(26, 26);
                     return Remember(button, s);
                 }));

    const QStringList toggleStates = {"unchecked",   "unchecked hot", "checked",
                                      "checked hot", "checked focus", "disabled"};
    layout->addWidget(
        StateRow(QStringLiteral("TVXChkBx"), toggleStates, [](QWidget* p, const QString& s) {
            auto* box = new TVXChkBx(p);
            box->setText(QStringLiteral("Create &batch-file"));
            // "unchecked" does not start with "checked", so only the checked states start ticked.
            box->setChecked(s.startsWith(QLatin1String("checked")));
            return Remember(box, s);
        }));
    layout->addWidget(
        StateRow(QStringLiteral("TVXRdBut"), toggleStates, [](QWidget* p, const QString& s) {
            auto* radio = new TVXRdBut(p);
            radio->setAutoExclusive(false);
            radio->setText(QStringLiteral("&Split"));
            radio->setChecked(s.startsWith(QLatin1String("checked")));
            return Remember(radio, s);
        }));

    layout->addWidget(StateRow(
        QStringLiteral("TVXEdit, TVXSpinEdit, TVXComboBox"),
        {"edit", "edit hot", "edit focus", "edit disabled", "spin edit", "combo", "combo hot",
         "combo disabled"},
        [](QWidget* p, const QString& s) -> QWidget* {
            if (s.startsWith(QLatin1String("combo"))) {
                auto* combo = new TVXComboBox(p);
                combo->addItems({QStringLiteral("3.5 HD disk"), QStringLiteral("CD ROM 700 MB")});
                combo->setFixedSize(120, 22);
                return Remember(combo, s);
            }
            if (s.startsWith(QLatin1String("spin"))) {
                auto* spin = new TVXSpinEdit(p);
                spin->SetMaxValue(1024);
                spin->SetMinValue(4);
                spin->SetValue(100);
                spin->setFixedSize(80, 22);
                // Not passed to Remember, so ApplyStates leaves it alone.
                return spin;
            }
            auto* edit = new TVXEdit(p);
            edit->setText(QStringLiteral("1457664"));
            edit->setFixedSize(100, 22);
            return Remember(edit, s);
        }));

    layout->addWidget(
        StateRow(QStringLiteral("TVXLabel"), {"path 256 px", "path 150 px", "path 90 px", "hover"},
                 [](QWidget* p, const QString& s) -> QWidget* {
                     auto* label = new TVXLabel(p);
                     // Registered as "hot" so ApplyStates sends it an enter event, while its
                     // caption still reads "hover".
                     if (s == QLatin1String("hover")) {
                         label->setText(QStringLiteral("More options"));
                         label->setCursor(Qt::PointingHandCursor);
                         label->SetAutoHover(true);
                         label->SetHoverFontStyle(TVXLabel::fsUnderline);
                         return Remember(label, QStringLiteral("hot"));
                     }
                     // The second word of the state is the width: "path 150 px" gives 150, so the
                     // same long path is shown at three widths.
                     const int width = s.section(QLatin1Char(' '), 1, 1).toInt();
                     label->setFixedSize(width, 18);
                     label->SetFileName(
                         QStringLiteral("/home/user/Videos/Holiday 2026/Greece/movie.final.avi"));
                     // Path labels are not registered and keep their initial state.
                     return label;
                 }));
    layout->addWidget(ImageStrips());
    return page;
}
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // -1 when absent; index 0 would be the program's own name, which the check below rejects.
    const qsizetype png = args.indexOf(QStringLiteral("--png"));
    QWidget* page = Gallery();
    page->show();
    page->activateWindow();
    // Runs pending events so the window is shown and laid out before ApplyStates, whose Hover and
    // Press take the centre from the widgets' sizes.
    QApplication::processEvents();
    ApplyStates();
    // Lets the focus, hover, press and enable changes take effect and repaint before the picture
    // is taken.
    QApplication::processEvents();
    // Needs --png after the program name and a file name after it; otherwise the window stays open
    // until closed.
    if (png > 0 && png + 1 < args.size()) {
        // grab renders the page and its children into a pixmap, which is saved in the format named
        // by the file's extension.
        const bool saved = page->grab().save(args[png + 1]);
        delete page;
        return saved ? 0 : 1;
    }
    const int result = app.exec();
    delete page;
    return result;
}

#include "controls/VXComboBox.h"

#include "base/text/AnsiCodePage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QStyleFactory>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {
// "One, \"Two, three\",Four": items separated by commas, blanks around them dropped; a double
// quoted item may hold commas, with "" for a quote. Blanks inside an item stay, so that
// "User defined 1" remains one entry.
QStringList SplitCommaList(const QString& text) {
    QStringList items;
    qsizetype at = 0;
    const qsizetype length = text.size();
    for (;;) {
        while (at < length && text[at].isSpace())
            ++at;
        QString item;
        if (at < length && text[at] == u'"') {
            ++at;
            while (at < length) {
                if (text[at] == u'"') {
                    if (at + 1 < length && text[at + 1] == u'"') {
                        item += u'"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                item += text[at++];
            }
            while (at < length && text[at] != u',')
                ++at;
        } else {
            const qsizetype comma = text.indexOf(u',', at);
            const qsizetype end = comma < 0 ? length : comma;
            item = text.mid(at, end - at).trimmed();
            at = end;
        }
        items.append(item);
        if (at >= length)
            return items;
        ++at; // the comma
    }
}

// Sub-control geometry of the flat look (and of csSimple in any look), so that Qt's own
// placement of the edit field and its hit tests agree with what the control paints. The flat
// look drops its list below the control instead of over it.
class TComboGeometryStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        const auto* combo = qobject_cast<const TVXComboBox*>(widget);
        if (control == CC_ComboBox && combo &&
            (!combo->Themed() || combo->Style() == TVXComboBox::csSimple)) {
            switch (part) {
            case SC_ComboBoxEditField:
                return combo->EditFieldRect();
            case SC_ComboBoxArrow:
                return combo->ButtonRect();
            case SC_ComboBoxFrame:
            case SC_ComboBoxListBoxPopup:
                return option->rect;
            default:
                break;
            }
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        const auto* combo = qobject_cast<const TVXComboBox*>(widget);
        if (hint == SH_ComboBox_Popup && combo && !combo->Themed())
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// The geometry style keeps nothing of its own: every combo box shares one, made with the first
// (making a style per control cost a good part of the main window's start).
QStyle* SharedGeometryStyle() {
    static QPointer<TComboGeometryStyle> shared;
    if (!shared) {
        shared = new TComboGeometryStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(qApp);
    }
    return shared;
}

} // namespace

// Draws the items of the open list: owner-drawn ones through the control, others as Qt does.
class TComboItemDelegate : public QStyledItemDelegate {
public:
    explicit TComboItemDelegate(TVXComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!combo_->IsOwnerDraw())
            return QStyledItemDelegate::paint(painter, option, index);
        TVXComboBox::TOwnerDrawState state;
        // The item under the pointer is the selected and focused one of the open list.
        if (option.state & QStyle::State_Selected)
            state |= TVXComboBox::odSelected | TVXComboBox::odFocused;
        if (!(option.state & QStyle::State_Enabled))
            state |= TVXComboBox::odDisabled;
        painter->save();
        combo_->DrawItem(*painter, index.row(), option.rect, state);
        painter->restore();
        if (state & TVXComboBox::odFocused) {
            // A handler may paint every item alike; the dotted frame still shows the choice.
            painter->save();
            QPen dotted(option.palette.color(QPalette::Text), 1, Qt::DotLine);
            painter->setPen(dotted);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (combo_->IsOwnerDraw())
            size.setHeight(combo_->ItemHeightOf(index.row()));
        return size;
    }

private:
    TVXComboBox* combo_;
};

TVXComboBox::TVXComboBox(QWidget* parent) : TVXSkinnedControl(parent), themed_(ThemesActive()) {
    setStyle(SharedGeometryStyle());
    setItemDelegate(new TComboItemDelegate(this));
    connect(this, &QComboBox::activated, this, [this] { RaiseChange(); });
    // A selection set by code repaints the closed control.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { InvalidateLook(); });
}

TVXComboBox::~TVXComboBox() {
    if (watchedPopup_)
        watchedPopup_->removeEventFilter(this);
}

void TVXComboBox::SetStyle(TComboBoxStyle style) {
    if (style == style_)
        return;
    style_ = style;
    const bool editable = style == csDropDown || style == csSimple;
    if (editable != isEditable()) {
        setEditable(editable);
        if (editable)
            connect(lineEdit(), &QLineEdit::textEdited, this, [this] { RaiseChange(); });
    }
    if (style == csSimple && !simpleList_) {
        simpleList_ = new QListView(this);
        simpleList_->setModel(model());
        simpleList_->setModelColumn(modelColumn());
        simpleList_->setFrameShape(QFrame::NoFrame);
        simpleList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        simpleList_->setFocusPolicy(Qt::NoFocus);
        connect(simpleList_, &QListView::clicked, this, [this](const QModelIndex& picked) {
            setCurrentIndex(picked.row());
            emit activated(picked.row());
            emit textActivated(itemText(picked.row()));
        });
        connect(this, &QComboBox::currentIndexChanged, simpleList_, [this](int current) {
            simpleList_->setCurrentIndex(model()->index(current, modelColumn()));
        });
        simpleList_->setCurrentIndex(model()->index(currentIndex(), modelColumn()));
        simpleList_->show();
    } else if (style != csSimple && simpleList_) {
        delete simpleList_;
        simpleList_ = nullptr;
    }
    PlaceSimpleList();
    // Item heights of the open list depend on the style.
    view()->reset();
    updateGeometry();
    update();
}

void TVXComboBox::SetColorInBorder(TColor color) {
    colorInBorder_ = color;
    InvalidateLook();
}

void TVXComboBox::SetColorOutBorder(TColor color) {
    colorOutBorder_ = color;
    InvalidateLook();
}

void TVXComboBox::SetColor(TColor color) {
    color_ = color;
    update();
}

void TVXComboBox::SetItemHeight(int height) {
    itemHeight_ = qMax(1, height);
    view()->reset();
    updateGeometry();
}

void TVXComboBox::SetThemed(bool themed) {
    themed_ = themed;
    PlaceSimpleList();
    // Qt places the edit field anew when it sees a resize.
    QResizeEvent resize(size(), size());
    QCoreApplication::sendEvent(this, &resize);
    updateGeometry();
    update();
}

bool TVXComboBox::DroppedDown() const {
    return watchedPopup_ && watchedPopup_->isVisible();
}

QRect TVXComboBox::ButtonRect() const {
    if (style_ == csSimple)
        return {};
    if (themed_) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                       this);
    }
    // Inside the two frames and as wide as a scroll bar is thick: at the right end, or at the
    // left end for right-to-left reading.
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int left = layoutDirection() == Qt::RightToLeft ? 2 : width() - thumb - 2;
    return QRect(left, 2, thumb, height() - 4);
}

QRect TVXComboBox::EditFieldRect() const {
    if (style_ == csSimple)
        return QRect(3, 3, width() - 6, SimpleEditHeight() - 6);
    if (themed_) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                       this);
    }
    // Three pixels inside the edge, a pixel clear of the button.
    const QRect button = ButtonRect();
    QRect field(3, 3, width() - 6, height() - 6);
    if (layoutDirection() == Qt::RightToLeft)
        field.setLeft(button.right() + 2);
    else
        field.setRight(button.left() - 2);
    return field;
}

int TVXComboBox::SimpleEditHeight() const {
    return qMin(height(), fontMetrics().height() + 8);
}

void TVXComboBox::PlaceSimpleList() {
    if (!simpleList_)
        return;
    const int top = SimpleEditHeight();
    simpleList_->setGeometry(2, top, qMax(0, width() - 4), qMax(0, height() - top - 2));
}

int TVXComboBox::ItemHeightOf(int index) {
    int height = itemHeight_;
    if (style_ == csOwnerDrawVariable && OnMeasureItem)
        OnMeasureItem(*this, index, height);
    return height;
}

void TVXComboBox::showPopup() {
    // The list of csSimple is always open.
    if (style_ == csSimple)
        return;
    DropDown();
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (popup != watchedPopup_) {
        watchedPopup_ = popup;
        popup->installEventFilter(this);
    }
    InvalidateLook();
}

void TVXComboBox::hidePopup() {
    QComboBox::hidePopup();
    SetPressed(false);
}

void TVXComboBox::DropDown() {
    if (OnDropDown)
        OnDropDown(this);
}

bool TVXComboBox::eventFilter(QObject* watched, QEvent* event) {
    // The list closes by itself on a click outside it; the button then pops back up.
    if (watched == watchedPopup_ && event->type() == QEvent::Hide) {
        SetPressed(false);
    }
    return QComboBox::eventFilter(watched, event);
}

QColor TVXComboBox::FieldColor() const {
    // The window colour follows the control's palette, so a disabled field looks disabled.
    return color_ == DefaultColor ? palette().color(QPalette::Base) : ToQColor(color_);
}

void TVXComboBox::RaiseChange() {
    if (OnChange)
        OnChange(this);
}

void TVXComboBox::InvalidateLook() {
    if (!themed_)
        update();
}

void TVXComboBox::ApplyLanguageSet(const TLanguageSet& set) {
    if (!set.ActiveCaption().isEmpty()) {
        // New wording of the same choices: keep the selected entry where it still exists.
        const int selected = currentIndex();
        clear();
        addItems(SplitCommaList(FromAnsi(set.ActiveCaption())));
        setCurrentIndex(selected < count() ? selected : -1);
    }
    setToolTip(FromAnsi(set.ActiveHint()));
}

void TVXComboBox::DrawItem(QPainter& canvas, int index, const QRect& rect, TOwnerDrawState state) {
    const QPalette& colors = palette();
    const QPalette::ColorGroup group = state & odDisabled ? QPalette::Disabled : QPalette::Normal;
    const bool selected = state & odSelected;
    canvas.setFont(font());
    canvas.setBrush(selected ? colors.color(group, QPalette::Highlight) : FieldColor());
    canvas.setPen(selected ? colors.color(group, QPalette::HighlightedText)
                           : colors.color(group, QPalette::Text));
    canvas.setClipRect(rect, Qt::IntersectClip);
    if (index >= 0 && IsOwnerDraw() && OnDrawItem) {
        OnDrawItem(*this, canvas, index, rect, state);
        return;
    }
    canvas.fillRect(rect, canvas.brush());
    if (index >= 0)
        canvas.drawText(
            rect.adjusted(2, 0, -2, 0),
            QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter),
            itemText(index));
}

bool TVXComboBox::event(QEvent* event) {
    const bool result = QComboBox::event(event);
    // The desktop's look changed: the user's choice of a Qt style may have come or gone.
    if (event->type() == QEvent::ThemeChange && ThemesActive() != themed_)
        SetThemed(ThemesActive());
    return result;
}

void TVXComboBox::paintEvent(QPaintEvent* event) {
    if (themed_) {
        if (IsOwnerDraw() || style_ == csSimple)
            PaintThemed();
        else
            QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), FieldColor());
    if (!isEditable())
        PaintCurrentItem(painter, EditFieldRect());
    PaintBorder(painter);
}

void TVXComboBox::PaintThemed() {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (style_ == csSimple)
        option.subControls &= ~QStyle::SC_ComboBoxArrow;
    if (IsOwnerDraw())
        option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (IsOwnerDraw())
        PaintCurrentItem(painter, EditFieldRect());
    else if (!isEditable())
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void TVXComboBox::PaintCurrentItem(QPainter& painter, const QRect& field) {
    TOwnerDrawState state = odComboBoxEdit;
    if (!isEnabled())
        state |= odDisabled;
    // With the focus the closed control shows its item selected, as a list entry would be;
    // only owner-drawn items show it, plain text stays plain and the border tells the focus.
    if (IsOwnerDraw() && hasFocus() && !DroppedDown())
        state |= odSelected | odFocused;
    painter.save();
    DrawItem(painter, currentIndex(), field, state);
    painter.restore();
}

void TVXComboBox::PaintBorder(QPainter& painter) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    painter.setPen(ToQColor(IsHot() || hasFocus() ? colorInBorder_ : colorOutBorder_));
    painter.drawRect(outer);
    // The control's own colour just inside, where a sunken edge would be.
    painter.setPen(FieldColor());
    painter.drawRect(outer.adjusted(1, 1, -1, -1));
    if (style_ != csSimple) {
        const QRect button = ButtonRect();
        PaintFlatButton(painter, button, DroppedDown());
        PaintArrow(painter, button, DroppedDown());
    } else {
        // The line between the edit field and the open list.
        painter.setPen(ToQColor(colorOutBorder_));
        const int y = SimpleEditHeight() - 1;
        painter.drawLine(2, y, width() - 3, y);
    }
    painter.restore();
}

void TVXComboBox::PaintFlatButton(QPainter& painter, const QRect& button, bool pushed) const {
    const QPalette& colors = palette();
    painter.fillRect(button, colors.color(QPalette::Button));
    painter.setBrush(Qt::NoBrush);
    if (pushed) {
        // Sunken: dark on the top and left, light on the bottom and right.
        painter.setPen(colors.color(QPalette::Dark));
        painter.drawLine(button.topLeft(), button.topRight());
        painter.drawLine(button.topLeft(), button.bottomLeft());
        painter.setPen(colors.color(QPalette::Light));
        painter.drawLine(button.bottomLeft(), button.bottomRight());
        painter.drawLine(button.topRight(), button.bottomRight());
    } else {
        painter.setPen(colors.color(QPalette::Mid));
        painter.drawRect(button.adjusted(0, 0, -1, -1));
    }
}

void TVXComboBox::PaintArrow(QPainter& painter, const QRect& button, bool droppedDown) const {
    // Rows of 5, 3 and 1 pixels: pointing down while closed, up while the list is open.
    const int x0 = button.left() + button.width() / 2 - 2;
    const int y0 = button.top() + button.height() / 2;
    for (int row = 0; row < 3; ++row) {
        const int y = droppedDown ? y0 + 2 - row : y0 + row;
        painter.fillRect(QRect(x0 + row, y, 5 - 2 * row, 1), Qt::black);
    }
}

void TVXComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    PlaceSimpleList();
}

void TVXComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    SetHot(true);
}

void TVXComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    SetHot(false);
}

void TVXComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        SetHot(false);
}

void TVXComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        SetPressed(true);
    QComboBox::keyPressEvent(event);
    InvalidateLook();
}

void TVXComboBox::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    SetPressed(false);
}

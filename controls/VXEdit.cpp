#include "controls/VXEdit.h"

#include "base/text/AnsiCodePage.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
bool AllDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    return true;
}

// Printable characters that are not digits; control characters (shortcuts such as Ctrl+V,
// Backspace) have none.
bool HasPrintableNonDigit(const QString& text) {
    for (QChar c : text)
        if (c.isPrint() && !c.isDigit())
            return true;
    return false;
}
} // namespace

TVXEdit::TVXEdit(QWidget* parent) : TVXSkinnedControl(parent), themed_(ThemesActive()) {
    // Text changes from the user and from code alike.
    connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    UpdateFrame();
}

TVXEdit::~TVXEdit() = default;

void TVXEdit::Loaded() {
    UpdateFrame();
    TVXSkinnedControl::Loaded();
}

void TVXEdit::SetColorInBorder(TColor color) {
    colorInBorder_ = color;
    InvalidateLook();
}

void TVXEdit::SetColorOutBorder(TColor color) {
    colorOutBorder_ = color;
    InvalidateLook();
}

void TVXEdit::SetThemed(bool themed) {
    themed_ = themed;
    UpdateFrame();
    update();
}

void TVXEdit::Change() {
    if (OnChange)
        OnChange(this);
}

void TVXEdit::SetExtraRightMargin(int pixels) {
    extraRightMargin_ = pixels;
    UpdateFrame();
}

void TVXEdit::UpdateFrame() {
    // The style's sunken frame only with a Qt style; otherwise the flat border, which the text
    // keeps one pixel away from.
    setFrame(themed_);
    setAutoFillBackground(!themed_);
    const int inset = themed_ ? 0 : 1;
    setTextMargins(inset, 0, inset + extraRightMargin_, 0);
}

void TVXEdit::InvalidateLook() {
    if (!themed_)
        update();
}

void TVXEdit::ApplyLanguageSet(const TLanguageSet& set) {
    if (!set.ActiveCaption().isEmpty())
        setText(FromAnsi(set.ActiveCaption()));
    setToolTip(FromAnsi(set.ActiveHint()));
}

bool TVXEdit::event(QEvent* event) {
    const bool result = QLineEdit::event(event);
    // The desktop's look changed: the user's choice of a Qt style may have come or gone.
    if (event->type() == QEvent::ThemeChange && ThemesActive() != themed_)
        SetThemed(ThemesActive());
    return result;
}

void TVXEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!themed_)
        PaintBorder();
}

void TVXEdit::PaintBorder() {
    QPainter painter(this);
    painter.setPen(ToQColor(IsHot() || hasFocus() ? colorInBorder_ : colorOutBorder_));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TVXEdit::focusInEvent(QFocusEvent* event) {
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (!autoSelect_ && !hadSelection)
        deselect();
    SetHot(true);
}

void TVXEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    SetHot(false);
}

void TVXEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        SetHot(false);
}

void TVXEdit::keyPressEvent(QKeyEvent* event) {
    if (numbersOnly_ && HasPrintableNonDigit(event->text()) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        // Refused like any unacceptable key: a beep, and the text stays as it is.
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Space)
        SetPressed(true);
    if (!themed_)
        repaint();
}

void TVXEdit::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    SetPressed(false);
}

void TVXEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Composed input is typing too.
    if (numbersOnly_ && !AllDigits(event->commitString())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

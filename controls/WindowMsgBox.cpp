#include "controls/WindowMsgBox.h"

#include "base/port/MessageFlags.h"
#include "i18n/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

namespace {
QMessageBox::Icon IconOf(int flags) {
    switch (flags & MsgFlags::IconMask) {
    case MsgFlags::IconError:
        return QMessageBox::Critical;
    case MsgFlags::IconQuestion:
        return QMessageBox::Question;
    case MsgFlags::IconWarning:
        return QMessageBox::Warning;
    case MsgFlags::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(int flags) {
    if (flags & MsgFlags::YesToAllButton)
        return ButtonsOf(flags & ~MsgFlags::YesToAllButton) | QMessageBox::YesToAll;
    switch (flags & MsgFlags::ButtonsMask) {
    case MsgFlags::ButtonsOkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgFlags::ButtonsAbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgFlags::ButtonsYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgFlags::ButtonsYesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgFlags::ButtonsRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    default:
        return QMessageBox::Ok;
    }
}

// Qt's own words for its buttons are English whatever the language; the packs have them.
void NameButtons(QMessageBox& box) {
    static constexpr struct {
        QMessageBox::StandardButton button;
        StringId text;
    } kNames[] = {
        {QMessageBox::Ok, StringId::Ok},       {QMessageBox::Cancel, StringId::Cancel},
        {QMessageBox::Yes, StringId::Yes},     {QMessageBox::YesToAll, StringId::YesToAll},
        {QMessageBox::No, StringId::No},       {QMessageBox::Abort, StringId::Abort},
        {QMessageBox::Retry, StringId::Retry}, {QMessageBox::Ignore, StringId::Ignore}};
    for (const auto& name : kNames)
        if (QAbstractButton* button = box.button(name.button))
            button->setText(LangText(name.text));
}

int AnswerOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Abort:
        return MsgAnswer::Abort;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::YesToAll:
        return MsgAnswer::YesToAll;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}
// Room the title bar takes besides the caption: the window's icon and its buttons.
constexpr int TitleBarRoom = 120;

// A box is as wide as its text and buttons; the window manager then elides a longer caption
// ("S…t" over "Executed."). A spacer as wide as the caption in the bold title font keeps it whole.
void FitCaption(QMessageBox& box, const QString& caption) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(caption) * 5 / 4 + TitleBarRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

void PrepareMessageBoxIcons() {
    // Qt keeps every theme icon it has looked up, so the boxes find these at once.
    for (QStyle::StandardPixmap icon :
         {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
          QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion})
        QApplication::style()->standardIcon(icon);
}

int MsgBox(QWidget* owner, const QString& text, const QString& caption, int flags) {
    QMessageBox box(IconOf(flags), caption, text, ButtonsOf(flags), owner);
    box.setTextFormat(Qt::PlainText);
    NameButtons(box);
    FitCaption(box, caption);
    const int button = box.exec();
    // A box with only OK that is closed some other way still answers OK.
    if ((flags & MsgFlags::ButtonsMask) == MsgFlags::ButtonsOk)
        return MsgAnswer::Ok;
    return AnswerOf(button);
}

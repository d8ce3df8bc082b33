#include "services/VXStoreForm.h"

#include "base/settings/VXIniFile.h"
#include "base/settings/VXRegFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kHeight = QStringLiteral("Height");
const QString kWidth = QStringLiteral("Width");
const QString kMaximized = QStringLiteral("Maximized");

constexpr qint32 kSavedMaximized = 1;
constexpr qint32 kSavedNormal = 2;
// How much of the window must stay on the screen to be grabbed and moved back.
constexpr int kReachableMargin = 50;

// A window whose size the user can change: one that is not fixed in both directions. Only such
// windows take a stored size; the others keep the size their own code gave them.
bool IsSizeable(const QWidget& form) {
    return form.minimumSize() != form.maximumSize() &&
           !form.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

QWidget* OwnerWindow(QObject* owner) {
    auto* widget = qobject_cast<QWidget*>(owner);
    return widget && widget->isWindow() ? widget : nullptr;
}
} // namespace

TVXStoreForm::TVXStoreForm(QObject* owner) : QObject(owner), storeForm_(OwnerWindow(owner)) {}

// As a child of its window this runs while the window itself is being destroyed; the window's
// geometry and state are still there to be read.
TVXStoreForm::~TVXStoreForm() {
    if (autoSave_)
        SavePlacement();
}

QString TVXStoreForm::FormName() const {
    if (!storeForm_)
        return {};
    if (!storeForm_->objectName().isEmpty())
        return storeForm_->objectName();
    QString name = QString::fromLatin1(storeForm_->metaObject()->className());
    if (name.size() > 1 && name[0] == QLatin1Char('T') && name[1].isUpper())
        name.remove(0, 1);
    return name;
}

QRect TVXStoreForm::ScreenGeometry(const QRect& window) const {
    // The title bar is what the user grabs, so the screen under the middle of the top edge.
    QScreen* screen =
        QGuiApplication::screenAt(QPoint(window.left() + window.width() / 2, window.top()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect TVXStoreForm::WorkArea() const {
    QScreen* screen = storeForm_ ? storeForm_->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool TVXStoreForm::StoreExists() const {
    if (storeType_ == vxstReg)
        return regMain_ == vxsreg_CURRENT_USER && RegKeyExists(regKey_);
    return QFileInfo(fileName_).isFile();
}

qint32 TVXStoreForm::ReadItem(const QString& item, qint32 defaultValue) const {
    if (storeType_ == vxstReg) {
        if (regMain_ != vxsreg_CURRENT_USER)
            return defaultValue;
        return RegReadInteger(regKey_, FormName() + item, defaultValue);
    }
    return IniReadInteger(FormName(), item, defaultValue, fileName_);
}

// A write that fails is lost; the next start simply finds the older placement or none.
void TVXStoreForm::WriteItem(const QString& item, qint32 value) const {
    if (storeType_ == vxstReg) {
        if (!regKey_.isEmpty() && regMain_ == vxsreg_CURRENT_USER)
            RegWriteInteger(regKey_, FormName() + item, value);
    } else if (!fileName_.isEmpty()) {
        IniWriteInteger(FormName(), item, value, fileName_);
    }
}

// The window as it stands on the screen, frame included (Qt knows the frame once it is shown).
QSize TVXStoreForm::OuterSize() const {
    return storeForm_->frameGeometry().size();
}

// Centred within the area itself, not just by its size, so a panel along the top or left edge
// or a second monitor does not push the window off its work area.
QPoint TVXStoreForm::CentredOn(const QRect& area) const {
    const QSize outer = OuterSize();
    return {area.left() + area.width() / 2 - outer.width() / 2,
            area.top() + area.height() / 2 - outer.height() / 2};
}

void TVXStoreForm::CenterOnWorkArea() {
    if (storeForm_)
        storeForm_->move(CentredOn(WorkArea()));
}

void TVXStoreForm::SavePlacement() {
    QWidget* form = storeForm_;
    if (!form)
        return;
    // The normal placement saved before stays in the store, so restoring a maximized window
    // brings it back there.
    if (form->isMaximized()) {
        WriteItem(kMaximized, kSavedMaximized);
        return;
    }
    WriteItem(kTop, form->y());
    WriteItem(kLeft, form->x());
    WriteItem(kHeight, form->height());
    WriteItem(kWidth, form->width());
    WriteItem(kMaximized, kSavedNormal);
}

void TVXStoreForm::RestorePlacement() {
    QWidget* form = storeForm_;
    if (!form)
        return;
    if (!StoreExists()) {
        CenterOnWorkArea();
        return;
    }

    // Positions beyond what Qt can place a widget at are off every screen anyway; bounding them
    // keeps the arithmetic below from overflowing on a hand-edited value.
    const QPoint centred = CentredOn(WorkArea());
    int top = qBound(-QWIDGETSIZE_MAX, ReadItem(kTop, centred.y()), QWIDGETSIZE_MAX);
    int left = qBound(-QWIDGETSIZE_MAX, ReadItem(kLeft, centred.x()), QWIDGETSIZE_MAX);
    form->move(left, top);

    const bool sizeable = IsSizeable(*form);
    if (sizeable) {
        // A size of zero or less would leave a window nobody can see or grab; such a value
        // counts as missing. Qt keeps the rest within the window's minimum and maximum size.
        qint32 height = ReadItem(kHeight, form->height());
        qint32 width = ReadItem(kWidth, form->width());
        form->resize(width > 0 ? width : form->width(), height > 0 ? height : form->height());
    }

    // Keep the title bar reachable on the full screen (panels may cover some of it).
    const QSize outer = OuterSize();
    const QRect screen = ScreenGeometry(QRect(QPoint(left, top), outer));
    if (!screen.isEmpty()) {
        const int fromTop = top - screen.top();
        if (fromTop > screen.height() - kReachableMargin || fromTop < 0)
            top = screen.top() + screen.height() / 2 - outer.height() / 2;
        const int fromLeft = left - screen.left();
        if (fromLeft > screen.width() - kReachableMargin ||
            fromLeft + outer.width() - kReachableMargin < 0)
            left = screen.left() + screen.width() / 2 - outer.width() / 2;
        form->move(left, top);
    }

    switch (ReadItem(kMaximized, 0)) {
    case 0: {
        // Nothing saved as normal or maximized: a stored position is not trusted either.
        const QRect workArea = WorkArea();
        if (sizeable && !workArea.isEmpty()) {
            const QSize frame = OuterSize() - form->size();
            QSize size = form->size();
            if (OuterSize().width() > workArea.width())
                size.setWidth(workArea.width() - frame.width());
            if (OuterSize().height() > workArea.height())
                size.setHeight(workArea.height() - frame.height());
            form->resize(size);
        }
        CenterOnWorkArea();
        break;
    }
    case kSavedMaximized:
        // The placement set above stays the window's normal placement.
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
        break;
    default:
        break;
    }
}

#include "controls/FocusCue.h"

#include "controls/KeyboardAccess.h"
#include "controls/SpeedButtonBase.h"
#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VxImage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleHintReturnMask>

namespace {
const QString KeeperName = QStringLiteral("FocusCueKeeper");

// The frame's geometry comes from its style: one pixel around the control, stacked under it
// (so nothing of the control is covered) and cut down to that ring.
class TRingStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin)
            return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_FocusFrame_AboveWidget)
            return 0;
        if (hint == SH_FocusFrame_Mask) {
            if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData); mask && widget)
                mask->region = QRegion(widget->rect()) - widget->rect().adjusted(1, 1, -1, -1);
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool TakesFocusCue(const QWidget* control) {
    if (!control || ThemesActive())
        return false;
    return dynamic_cast<const TVXBtn*>(control) || dynamic_cast<const TVXChkBx*>(control) ||
           dynamic_cast<const TVXRdBut*>(control) ||
           dynamic_cast<const TVxSpeedButtonBase*>(control) ||
           dynamic_cast<const TVxImage*>(control) || dynamic_cast<const TVXLabel*>(control) ||
           dynamic_cast<const TVXComboBox*>(control) || dynamic_cast<const TVXEdit*>(control);
}

// Keys that move the focus (Tab, the arrows, a mnemonic); typing into a field is not one.
bool IsNavigationKey(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    default:
        return IsMnemonicKey(key);
    }
}

// Watches the application's input to know whether the keyboard or the mouse was used last,
// and keeps the one cue on the focused control.
class TFocusCueKeeper : public QObject {
public:
    explicit TFocusCueKeeper(QApplication* application) : QObject(application) {
        setObjectName(KeeperName);
        application->installEventFilter(this);
        connect(application, &QApplication::focusChanged, this, [this] { Refresh(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!keyboardUsed_ && IsNavigationKey(static_cast<QKeyEvent*>(event))) {
                keyboardUsed_ = true;
                Refresh();
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (keyboardUsed_) {
                keyboardUsed_ = false;
                Refresh();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Refresh() {
        QWidget* focused = QApplication::focusWidget();
        if (!keyboardUsed_ || !TakesFocusCue(focused)) {
            if (cue_)
                cue_->setWidget(nullptr);
            return;
        }
        // The cue lives among the control's siblings, and goes with them when their window
        // is destroyed: a new one is made when needed.
        if (!cue_)
            cue_ = new TFocusCue;
        if (cue_->widget() != focused)
            cue_->setWidget(focused);
    }

    bool keyboardUsed_ = false;
    QPointer<TFocusCue> cue_;
};

} // namespace

TFocusCue::TFocusCue(QWidget* parent) : QFocusFrame(parent) {
    setObjectName(QStringLiteral("FocusCue"));
    auto* ring = new TRingStyle;
    ring->setParent(this);
    setStyle(ring);
}

TFocusCue::~TFocusCue() = default;

void TFocusCue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    const QRect edges[] = {{r.left(), r.top(), r.width(), 1},
                           {r.left(), r.bottom(), r.width(), 1},
                           {r.left(), r.top(), 1, r.height()},
                           {r.right(), r.top(), 1, r.height()}};
    for (const QRect& edge : edges) {
        painter.fillRect(edge, Qt::white);
        painter.fillRect(edge, QBrush(Qt::black, Qt::Dense4Pattern));
    }
}

void InstallFocusCue() {
    if (qApp && !qApp->findChild<QObject*>(KeeperName, Qt::FindDirectChildrenOnly))
        new TFocusCueKeeper(qApp);
}

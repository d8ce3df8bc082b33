#include "controls/DockLayout.h"

#include "controls/SpeedButtonBase.h"

#include <QWidget>

void AlignSpeedButtons(QWidget* parent) {
    // Placing one button resizes it, which asks for the whole layout again.
    static bool aligning = false;
    if (!parent || aligning)
        return;
    aligning = true;
    QRect room = parent->contentsRect();
    const auto buttons = parent->findChildren<TVxSpeedButtonBase*>(Qt::FindDirectChildrenOnly);
    for (TAlign kind :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TVxSpeedButtonBase* button : buttons) {
            if (button->Align() != kind || !button->isVisibleTo(parent))
                continue;
            const int w = button->width(), h = button->height();
            switch (kind) {
            case TAlign::alTop:
                button->setGeometry(room.left(), room.top(), qMax(0, room.width()), h);
                room.setTop(room.top() + h);
                break;
            case TAlign::alBottom:
                button->setGeometry(room.left(), room.bottom() + 1 - h, qMax(0, room.width()), h);
                room.setBottom(room.bottom() - h);
                break;
            case TAlign::alLeft:
                button->setGeometry(room.left(), room.top(), w, qMax(0, room.height()));
                room.setLeft(room.left() + w);
                break;
            case TAlign::alRight:
                button->setGeometry(room.right() + 1 - w, room.top(), w, qMax(0, room.height()));
                room.setRight(room.right() - w);
                break;
            case TAlign::alClient:
                button->setGeometry(room.left(), room.top(), qMax(0, room.width()),
                                    qMax(0, room.height()));
                break;
            case TAlign::alNone:
                break;
            }
        }
    }
    aligning = false;
}

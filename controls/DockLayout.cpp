/*
 * Lays docked widgets out inside a rectangle in five passes: top, bottom, left, right, then
 * client. Each pass cuts a slice off the remaining room, and within a pass the vector's order is
 * kept.
 */
#include "controls/DockLayout.h"

#include <QWidget>

void DockWidgets(QRect room, const std::vector<TDockedWidget>& docked) {
    for (TAlign kind :
         {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (const TDockedWidget& each : docked) {
            QWidget* widget = each.widget;
            // Widgets hidden relative to their parent are skipped and take no room.
            if (each.align != kind || !widget->isVisibleTo(widget->parentWidget()))
                continue;
            const int w = widget->width(), h = widget->height();
            switch (kind) {
            case TAlign::alTop:
                widget->setGeometry(room.left(), room.top(), qMax(0, room.width()), h);
                room.setTop(room.top() + h);
                break;
            case TAlign::alBottom:
                // QRect's bottom is top + height - 1, hence the + 1. For room with top 0 and
                // height 100 (bottom 99), h = 20 places the widget at y = 80, and the new bottom
                // is 79.
                widget->setGeometry(room.left(), room.bottom() + 1 - h, qMax(0, room.width()), h);
                room.setBottom(room.bottom() - h);
                break;
            case TAlign::alLeft:
                widget->setGeometry(room.left(), room.top(), w, qMax(0, room.height()));
                room.setLeft(room.left() + w);
                break;
            case TAlign::alRight:
                widget->setGeometry(room.right() + 1 - w, room.top(), w, qMax(0, room.height()));
                room.setRight(room.right() - w);
                break;
            case TAlign::alClient:
                // Client widgets all get the same leftover room and do not shrink it. alNone is
                // never in the pass list, so such widgets are left untouched.
                widget->setGeometry(room.left(), room.top(), qMax(0, room.width()),
                                    qMax(0, room.height()));
                break;
            case TAlign::alNone:
                break;
            }
        }
    }
}

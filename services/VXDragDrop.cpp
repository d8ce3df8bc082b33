#include "services/VXDragDrop.h"

#include "base/text/Utf8Text.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {
// Only the names are read, so the drop is a copy (or a link); claiming a move would let the
// drag source delete files it believes were moved here.
Qt::DropAction FileDropAction(Qt::DropActions possible) {
    if (possible.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (possible.testFlag(Qt::LinkAction))
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

bool CarriesFiles(const QDropEvent& event) {
    return FileDropAction(event.possibleActions()) != Qt::IgnoreAction &&
           !TVXDragDrop::DroppedFileNames(event.mimeData()).isEmpty();
}
} // namespace

TVXDragDrop::TVXDragDrop(QObject* owner) : QObject(owner) {}

TVXDragDrop::~TVXDragDrop() {
    Unhook();
}

QStringList TVXDragDrop::DroppedFileNames(const QMimeData* data) {
    QStringList names;
    if (!data || !data->hasUrls())
        return names;
    for (const QUrl& url : data->urls()) {
        // A name whose bytes are not UTF-8 would come back from the text as another file's
        // name: such a file is left out, as if it were no file.
        QString decoded;
        if (!url.isLocalFile() ||
            !DecodeUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()),
                        decoded))
            continue;
        const QString name = url.toLocalFile();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

void TVXDragDrop::SetActive(bool active) {
    if (active == active_)
        return;
    active_ = active;
    if (dropTarget_)
        dropTarget_->setAcceptDrops(active);
}

void TVXDragDrop::SetDropTarget(QWidget* target) {
    if (target == dropTarget_)
        return;
    const QPointer<QWidget> oldTarget = dropTarget_;
    Unhook();
    dropTarget_ = target;
    Hook();
    if (oldTarget)
        oldTarget->setAcceptDrops(false);
    if (active_ && dropTarget_)
        dropTarget_->setAcceptDrops(true);
}

void TVXDragDrop::Hook() {
    if (!dropTarget_)
        return;
    dropTarget_->installEventFilter(this);
    hookedWindow_ = dropTarget_;
}

void TVXDragDrop::Unhook() {
    if (hookedWindow_)
        hookedWindow_->removeEventFilter(this);
    hookedWindow_ = nullptr;
}

bool TVXDragDrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched != hookedWindow_ || !active_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Accepting the enter and every move keeps the cursor saying "drop here".
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!CarriesFiles(*drag))
            return false;
        drag->setDropAction(FileDropAction(drag->possibleActions()));
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!CarriesFiles(*drop))
            return false;
        const QStringList names = DroppedFileNames(drop->mimeData());
        drop->setDropAction(FileDropAction(drop->possibleActions()));
        drop->accept();
        // A handler may retarget or even delete this component.
        const QPointer<TVXDragDrop> self(this);
        for (const QString& name : names) {
            if (!self)
                break;
            if (const TVXDragDropEvent handler = OnDropFiles)
                handler(this, name);
        }
        return true;
    }
    default:
        return false;
    }
}

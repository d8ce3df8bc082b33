#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

// Makes a window accept files dragged onto it from a file manager and reports each dropped
// file by name, in the order the drag lists them. The target window keeps handling every other
// event itself, and drags that carry no local files (text, web links) are left to it too.
class TVXDragDrop : public QObject {
public:
    using TVXDragDropEvent = std::function<void(TVXDragDrop* Sender, const QString& FileName)>;

    explicit TVXDragDrop(QObject* owner = nullptr);
    // Stops watching the target. The target's own drop acceptance is left as it is.
    ~TVXDragDrop() override;

    bool Active() const { return active_; }
    // Switches the target's acceptance of drops (what the drag cursor shows) on or off.
    void SetActive(bool active);
    QWidget* DropTarget() const { return dropTarget_; }
    // Watches the new target (or none). The old target stops accepting drops; the new one
    // accepts them while Active. A target that is destroyed is simply forgotten.
    void SetDropTarget(QWidget* target);

    // Called once for each dropped file. An exception from it ends the drop (files after that
    // one are not reported) and travels on to the application's notify(), where the program
    // shows the errors no handler caught. The drop is completed before the first call, so the
    // drag source is never left waiting.
    TVXDragDropEvent OnDropFiles;

    // The local paths of a drag's file URLs, in order, exactly as the URLs name them (a folder
    // too: it is the handler's to decide about). Other URLs have no file name and are left out.
    static QStringList DroppedFileNames(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hook();
    void Unhook();

    bool active_ = true;
    QPointer<QWidget> dropTarget_;
    QPointer<QWidget> hookedWindow_; // the window the event filter is installed on
};

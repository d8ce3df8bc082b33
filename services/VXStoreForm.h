#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

enum TVXStoreType { vxstIni = 0, vxstReg = 1 };

// Only the current user's hive has a home here (the settings file of VXRegFile.h); a store
// under any other root is treated as missing: restoring centres the window, saving writes
// nothing. Those roots hold machine-wide or file-type data that a window's placement never
// belonged in.
enum TVXStoreRegMain {
    vxsreg_CLASSES_ROOT = 0,
    vxsreg_CURRENT_USER = 1,
    vxsreg_LOCAL_MACHINE = 2,
    vxsreg_USERS = 3,
};

// Remembers where a window was and how large it was, and puts it back there, on the screen,
// the next time. The placement lives in the settings store (vxstReg: values <form name>Top,
// <form name>Left, <form name>Height, <form name>Width, <form name>Maximized under RegKey) or
// in a profile file (vxstIni: section <form name>, keys Top, Left, Height, Width, Maximized).
// Maximized is 1 when the window was saved maximized (then nothing else was written), 2 when
// it was saved in normal state, missing when nothing was saved yet.
//
// Top and Left are the window frame's position, Height and Width the window's own size: the
// pair Qt moves and resizes by (QWidget::pos, QWidget::size). Qt learns the size of the window
// manager's frame only once a window is shown, and placements are restored before that; a
// stored frame size would make a decorated window grow by its title bar on every start.
class TVXStoreForm : public QObject {
public:
    // The owner becomes StoreForm when it is a top-level window.
    explicit TVXStoreForm(QObject* owner = nullptr);
    // Saves the placement first when AutoSave is set.
    ~TVXStoreForm() override;

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    TVXStoreRegMain RegMain() const { return regMain_; }
    void SetRegMain(TVXStoreRegMain regMain) { regMain_ = regMain; }
    const QString& RegKey() const { return regKey_; }
    void SetRegKey(const QString& regKey) { regKey_ = regKey; }
    QWidget* StoreForm() const { return storeForm_; }
    void SetStoreForm(QWidget* form) { storeForm_ = form; }
    bool AutoSave() const { return autoSave_; }
    void SetAutoSave(bool autoSave) { autoSave_ = autoSave; }
    TVXStoreType StoreType() const { return storeType_; }
    void SetStoreType(TVXStoreType storeType) { storeType_ = storeType; }

    // Reads the stored placement and applies it to StoreForm, keeping the window reachable on
    // the screen. Call it before the window is shown.
    void RestorePlacement();
    // Writes StoreForm's placement: only Maximized = 1 for a maximized window, else Top, Left,
    // Height, Width and Maximized = 2.
    void SavePlacement();
    // Centres StoreForm on the work area of its screen (the screen without panels and docks).
    void CenterOnWorkArea();

    // The name the placement is stored under: StoreForm's object name ("MainForm"), else its
    // class name without the leading "T" of the program's own classes.
    QString FormName() const;

protected:
    // The screen and its work area as Qt reports them; tests give a screen of known size.
    // `window` is the frame rectangle about to be placed: its screen is the one that holds the
    // rectangle's centre, else the primary screen.
    virtual QRect ScreenGeometry(const QRect& window) const;
    virtual QRect WorkArea() const;

private:
    bool StoreExists() const;
    qint32 ReadItem(const QString& item, qint32 defaultValue) const;
    void WriteItem(const QString& item, qint32 value) const;
    QSize OuterSize() const;
    QPoint CentredOn(const QRect& area) const;

    QString fileName_;
    TVXStoreRegMain regMain_ = vxsreg_CLASSES_ROOT;
    QString regKey_;
    QPointer<QWidget> storeForm_;
    bool autoSave_ = false;
    TVXStoreType storeType_ = vxstIni;
};

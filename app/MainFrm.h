#pragma once

#include "app/GuiUserPort.h"
#include "engine/OperationRequest.h"
#include "engine/Outcome.h"

#include <QWidget>
#include <functional>
#include <optional>

class QGroupBox;
class QFrame;
class TVXBtn;
class TVXChkBx;
class TVXComboBox;
class TVXDragDrop;
class TVXEdit;
class TVXImageList;
class TVXLabel;
class TVXRdBut;
class TVXStoreForm;
class TVxFadeForm;
class TVxImage;
class TVxSpeed2Btn;
class TVxSpeedBtn;
class TVxXPForm;

// The main window: split or join, source, destination, piece size and options, Start. It
// shows what the engine's rules compute and hands the work to the engine; the engine talks
// back through the window's user port.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // `arguments` are the program's arguments after its own name; the first one is opened at
    // start-up.
    explicit TMainForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Handlers, named after their controls and events.
    void ChangeDirect();
    void ChangeSetting();
    void MediaComboBoxChange();
    void LangComboBoxChange();
    void StartBtnClick();
    // The split the window's fields and the settings ask for now.
    TSplitRequest SplitRequest() const;
    void OpenBtnClick();
    void SaveBtnClick();
    void OptionsLabelClick();
    void HelpBtnClick();
    void InfoBtnClick();
    void CloseBtnClick();
    void MiniBtnClick();
    void VXDragDropDropFiles(const QString& fileName);
    void SelectSource(const QString& path);
    void StartUpMessage(QWidget* window, int code);
    // Takes back the desktop registration that starts of the program wrote for this user
    // (tessaloom --unregister). Returns false when some of it stays.
    static bool UnregisterFromDesktop();

    // The source and destination the window shows (full paths).
    QString Source() const;
    QString Destination() const;
    // True while an operation runs: the window takes no input then.
    bool Busy() const { return busy_; }
    // What the last Start achieved, when it reached the engine.
    std::optional<TOutcome> LastOutcome() const { return lastOutcome_; }

    // Controls, named as in the window's layout.
    TVxXPForm* VxXPForm;
    QWidget* MainPanel;
    QGroupBox *GbSelect, *GbLang, *GbMedia, *GbOptions, *GbFileSize, *GbFileCount, *GbOpen, *GbSave;
    TVXRdBut *RdBtnSplit, *RdBtnJoin;
    TVXComboBox *LangComboBox, *MediaComboBox;
    TVXEdit *MediaSizeEdit, *FileSizeEdit, *FileCountEdit;
    TVXChkBx *BatchChkBx, *NewDirChkBx, *ToAChkBx, *CheckChkBx;
    TVXLabel *OptionsLabel, *OpenLabel, *SaveLabel;
    TVxSpeed2Btn *OpenBtn, *SaveBtn;
    TVxSpeedBtn *HelpBtn, *InfoBtn;
    TVXBtn *StartBtn, *Close2Btn;
    TVxImage *CloseBtn, *MiniBtn;

    // The image lists the window draws from.
    TVXImageList *SpeedButtonImages, *MediaImages, *FlagImages, *CaptionImages;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void RegisterWithDesktop();
    // Mirrors the layout when the language's reading order differs from the one it shows.
    void FollowReadingOrder();
    void LoadSettings();
    void BuildControls();
    void SetWindowEnabled(bool enabled);
    // Marks the piece count as past the limit with `refusal`, or clears the mark when empty.
    void ShowPieceCountLimit(const QString& refusal);
    void SetSource(const QString& path);
    void SetDestination(const QString& path);

    TGuiUserPort port_;
    TVXStoreForm* placement_;
    TVXDragDrop* dragDrop_;
    TVxFadeForm* fade_;
    QStringList arguments_;
    QString FTargetDir;
    QString FLastSizeText;
    bool busy_ = false;
    bool closeWanted_ = false;
    bool mirrored_ = false;
    std::optional<TOutcome> lastOutcome_;
};

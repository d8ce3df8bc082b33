#pragma once

#include <QDialog>

class QColorDialog;
class QLabel;
class TMainForm;
class TVXBtn;
class TVXChkBx;
class TVXComboBox;
class TVXEdit;
class TVXLabel;
class TVXSpinEdit;
class TVxSpeed2Btn;

// The options the main window does not show: the temporary folder and whether to use it, the
// copy buffer, the fill character, the frame's colour scheme and the panel's colour. The
// dialog only edits its fields; OptionsLabelClick of the main window fills and reads it.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // The classic results: OK stores, Abort and the close box do not.
    enum TResult { ResultOk = 1, ResultCancel = 2, ResultAbort = 3 };

    explicit TOptionsForm(QWidget* owner);

    // Creates the dialog over `mainForm`, fills it from the settings, shows it modally and,
    // after OK, stores the fields and recolours the main window at once.
    static void Run(TMainForm& mainForm);
    // The dialog being shown by Run, for tests that answer it.
    static TOptionsForm* Current();

    // Handlers.
    void PraefEditChange();
    void OpenBtnClick();
    void ResetBtnClick();
    void BackComboBoxDropDown();
    void HelpBtnClick();

    // The background colour being edited (the colour dialog's colour).
    quint32 BackColor() const { return backColor_; }
    void SetBackColor(quint32 color);

    TVXChkBx* UseTempPathChkBx;
    TVXChkBx* HashListChkBx;    // a split also writes BASE.sha256
    TVXChkBx* ShellScriptChkBx; // a split also writes BASE.sh
    TVxSpeed2Btn* OpenBtn;
    TVXLabel* TempPathLabel;
    QLabel *CashLabel, *PraefLabel, *StyleLabel, *BackLabel;
    TVXSpinEdit* CashEdit;
    TVXEdit* PraefEdit;
    TVXComboBox *StyleComboBox, *BackComboBox;
    TVXBtn *ResetBtn, *HelpBtn, *OkBtn, *AbortBtn;

    // Asks for a colour; the main window's tests replace it. Returns whether one was chosen.
    static inline std::function<bool(QWidget* owner, quint32& color)> ChooseColor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    quint32 backColor_ = 0;
};

/*
 * Builds and runs the options dialog: temporary directory, buffer size, fill character, style
 * colour, background colour, two output flags and a recovery percentage. The constructor lays the
 * controls out in fixed pixels and wires them; Run then creates the dialog on the stack, publishes
 * it through Current, loads the stored settings into it, pulling out-of-range values back into
 * range, and runs it modally. Only on OK does Run write every field back to the settings and apply
 * the style and background to the main window at once. Texts come from the current language each
 * time the dialog is shown.
 */
#include "app/OptionsFrm.h"

#include "app/FixedLayout.h"
#include "app/HelpTopics.h"
#include "app/MainFrm.h"
#include "base/files/FilePaths.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/text/AnsiCodePage.h"
#include "base/text/RemoveChars.h"
#include "controls/ApplyLanguage.h"
#include "controls/ControlTag.h"
#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXLabel.h"
#include "controls/VXSpinEdit.h"
#include "controls/VxSpeed2Btn.h"
#include "controls/VxXPForm.h"
#include "engine/set/PieceSet.h"
#include "i18n/Language.h"
#include "services/VXGetFolderPath.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

namespace {
// With Border on each side the dialog is fixed at 320 by 361 pixels; the client panel gets the top
// 276 and the buttons the last 75.
constexpr int ClientWidth = 310;
// The last 48 pixels hold the two extra files a split may write.
constexpr int ClientHeight = 273 + 48 + 30;
constexpr int Border = 5;
constexpr int BottomHeight = 75;
// Buffer size limits in KB: they bound the spin field and also clamp the stored value in Run.
constexpr int MinBufferKB = 4;
constexpr int MaxBufferKB = 1024;
// Takes the place of an empty or invalid fill character.
const QString DefaultFill = QStringLiteral("_");

// Points at the dialog only while Run executes it; Run clears it, and QPointer also clears it if
// the dialog is destroyed.
QPointer<TOptionsForm> gCurrent;

// A list whose only job is to open the colour dialog: it never drops down a list.
class TColorComboBox : public TVXComboBox {
public:
    using TVXComboBox::TVXComboBox;
    std::function<void()> onOpen;
    // The base popup is never opened, so no list appears; repainting afterwards shows a colour the
    // callback may have changed.
    void showPopup() override {
        if (onOpen)
            onOpen();
        update();
    }
};

// The label runs from x 8 to `right` with right-aligned text, so it ends just before a field
// placed two pixels further on (CashLabel ends at 193, CashEdit starts at 195).
QLabel* NewRightLabel(QWidget* parent, int right, int top, StringId id) {
    auto* label = new TVXLabel(parent);
    label->setGeometry(8, top, right - 8, 13);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTag(label, IdOf(id));
    return label;
}

TVXBtn* NewButton(QWidget* parent, QRect bounds, StringId id) {
    auto* button = new TVXBtn(parent);
    button->setGeometry(bounds);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    SetTag(button, IdOf(id));
    return button;
}

// The text is judged after conversion to the ANSI code page, as IsValidFillChar sees it.
bool IsFillChar(const QString& text) {
    return IsValidFillChar(ToAnsi(text));
}

// Draws a 2-pixel white margin, then the colour inside it.
void Swatch(QPainter& canvas, const QRect& rect, TColor color) {
    canvas.fillRect(rect, Qt::white);
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    canvas.fillRect(inner, ToQColor(color));
    // An outline, so that a colour close to white still shows where it is.
    canvas.setPen(QColor(128, 128, 128));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(inner.adjusted(0, 0, -1, -1));
}
} // namespace

// Lays out and wires the controls only; stored settings are loaded by Run, and the background
// swatch starts from backColor_'s initial value.
TOptionsForm::TOptionsForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("OptionsForm"));
    setFixedSize(ClientWidth + 2 * Border, ClientHeight + 2 * Border);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    auto* client = new QFrame(this);
    client->setObjectName(QStringLiteral("ClientPanel"));
    client->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    client->setGeometry(Border, Border, ClientWidth, ClientHeight - BottomHeight);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    bottom->setGeometry(Border, Border + ClientHeight - BottomHeight, ClientWidth, BottomHeight);

    UseTempPathChkBx = new TVXChkBx(client);
    UseTempPathChkBx->setGeometry(10, 11, 23, 15);
    SetTag(UseTempPathChkBx, IdOf(StringId::TemporaryDirectory));
    auto* pathPanel = new QFrame(client);
    pathPanel->setGeometry(10, 33, 287, 22);
    pathPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pathPanel->setAutoFillBackground(true);
    QPalette white = pathPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    pathPanel->setPalette(white);
    OpenBtn = new TVxSpeed2Btn(pathPanel);
    OpenBtn->setGeometry(1, 1, 19, 19);
    OpenBtn->setText(QStringLiteral("..."));
    OpenBtn->SetFlat(true);
    SetTag(OpenBtn, IdOf(StringId::ChooseFile));
    // The hint keeps the main window's text, but the button picks a folder: a screen reader
    // says so.
    OpenBtn->setAccessibleName(PlainText(StringId::ChooseDirectory));
    TempPathLabel = new TVXLabel(pathPanel);
    TempPathLabel->setGeometry(23, 0, 260, 22);

    CashLabel = NewRightLabel(client, 193, 68, StringId::CacheSize);
    CashEdit = new TVXSpinEdit(client);
    CashEdit->setGeometry(195, 64, 101, 22);
    CashEdit->SetMinValue(MinBufferKB);
    CashEdit->SetMaxValue(MaxBufferKB);
    PraefLabel = NewRightLabel(client, 256, 100, StringId::FillCharacter);
    PraefEdit = new TVXEdit(client);
    PraefEdit->setGeometry(258, 96, 38, 22);
    PraefEdit->SetAutoSelect(false);
    // The key filter lets the fill-character field take only valid single characters.
    PraefEdit->installEventFilter(this);
    StyleLabel = NewRightLabel(client, 121, 133, StringId::StyleColor);
    StyleComboBox = new TVXComboBox(client);
    StyleComboBox->setGeometry(123, 128, 173, 22);
    StyleComboBox->SetStyle(TVXComboBox::csOwnerDrawFixed);
    // The swatches are drawn; the texts, the schemes' numbers, are what a screen reader says.
    for (int i = 0; i < XPFColorCount; ++i)
        StyleComboBox->addItem(QString::number(i + 1));
    BackLabel = NewRightLabel(client, 121, 164, StringId::BackgroundColor);
    auto* back = new TColorComboBox(client);
    BackComboBox = back;
    BackComboBox->setGeometry(123, 160, 173, 22);
    BackComboBox->SetStyle(TVXComboBox::csOwnerDrawFixed);
    // One empty item stands for the whole swatch; SetBackColor gives it the colour's name as text.
    BackComboBox->addItem(QString());
    SetBackColor(backColor_);
    back->onOpen = [this] { BackComboBoxDropDown(); };
    HashListChkBx = new TVXChkBx(client);
    HashListChkBx->setGeometry(10, 196, 23, 15);
    SetTag(HashListChkBx, IdOf(StringId::WriteHashList));
    ShellScriptChkBx = new TVXChkBx(client);
    ShellScriptChkBx->setGeometry(10, 220, 23, 15);
    SetTag(ShellScriptChkBx, IdOf(StringId::WriteShellScript));
    RecoveryLabel = NewRightLabel(client, 193, 248, StringId::RecoveryPercent);
    RecoveryEdit = new TVXSpinEdit(client);
    RecoveryEdit->setGeometry(195, 244, 101, 22);
    RecoveryEdit->SetMinValue(0);
    RecoveryEdit->SetMaxValue(100);
    // The labels name their fields for assistive technology.
    CashLabel->setBuddy(CashEdit);
    PraefLabel->setBuddy(PraefEdit);
    StyleLabel->setBuddy(StyleComboBox);
    BackLabel->setBuddy(BackComboBox);
    RecoveryLabel->setBuddy(RecoveryEdit);

    ResetBtn = NewButton(bottom, {3, 8, 144, 27}, StringId::Default);
    HelpBtn = NewButton(bottom, {164, 8, 144, 27}, StringId::Help);
    OkBtn = NewButton(bottom, {3, 41, 144, 27}, StringId::Ok);
    AbortBtn = NewButton(bottom, {164, 41, 144, 27}, StringId::Abort);
    // Enter confirms the dialog.
    OkBtn->setDefault(true);
    // Mirroring follows all geometry, so it works on the final positions.
    if (isRightToLeft())
        MirrorLayout(this);

    // Each style item shows its scheme's sample colour; the background item ignores its index and
    // always draws backColor_.
    StyleComboBox->OnDrawItem = [](TVXComboBox&, QPainter& canvas, int index, const QRect& rect,
                                   TVXComboBox::TOwnerDrawState) {
        Swatch(canvas, rect, StyleSampleColor(index));
    };
    BackComboBox->OnDrawItem = [this](TVXComboBox&, QPainter& canvas, int, const QRect& rect,
                                      TVXComboBox::TOwnerDrawState) {
        Swatch(canvas, rect, backColor_);
    };
    // Catches text that arrives without a key press, such as a paste, which the key filter never
    // sees.
    PraefEdit->OnChange = [this](QObject*) { PraefEditChange(); };
    TempPathLabel->OnDblClick = [this](QObject*) { OpenBtnClick(); };
    connect(OpenBtn, &QAbstractButton::clicked, this, &TOptionsForm::OpenBtnClick);
    connect(ResetBtn, &QAbstractButton::clicked, this, &TOptionsForm::ResetBtnClick);
    connect(HelpBtn, &QAbstractButton::clicked, this, &TOptionsForm::HelpBtnClick);
    // Run saves only when the result is ResultOk.
    connect(OkBtn, &QAbstractButton::clicked, this, [this] { done(ResultOk); });
    connect(AbortBtn, &QAbstractButton::clicked, this, [this] { done(ResultAbort); });
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // Texts are applied on every show, before the base class shows the dialog.
    ApplyLanguage(this);
    QDialog::showEvent(event);
}

// backColor_ is the only colour the background swatch draws, so every change goes through here to
// keep its screen-reader text in step.
void TOptionsForm::SetBackColor(quint32 color) {
    backColor_ = color;
    // What a screen reader says of the swatch.
    BackComboBox->setItemText(0, ToQColor(color).name());
    BackComboBox->update();
}

// Typing "-" into a field holding "_" replaces the field with "-" if "-" is valid, else leaves it;
// returning true means the edit itself never inserts, so typing cannot make the field longer than
// one character.
bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PraefEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a character (arrows, Delete) keep their meaning; characters are
        // filtered: a valid one replaces the field, every other one, control codes included,
        // is dropped.
        if (text.isEmpty() || key->key() == Qt::Key_Delete)
            return false;
        if (text.size() == 1 && IsFillChar(text))
            PraefEdit->setText(text);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A paste of "ab" keeps "a" if it is a valid fill character and becomes "_" otherwise; an emptied
// field also becomes "_".
void TOptionsForm::PraefEditChange() {
    const QString text = PraefEdit->text();
    if (text.size() > 1)
        PraefEdit->setText(IsFillChar(text.left(1)) ? text.left(1) : DefaultFill);
    else if (text.isEmpty())
        PraefEdit->setText(DefaultFill);
}

// Cancelling changes nothing; choosing a folder also ticks the use-this-path box and stores the
// path with a trailing slash. The dialog title is the language text with its "&" removed.
void TOptionsForm::OpenBtnClick() {
    TVXGetFolderPath picker;
    if (!picker.Execute(RemoveChars(LangText(StringId::TemporaryDirectory), QStringLiteral("&"))))
        return;
    UseTempPathChkBx->setChecked(true);
    const QString dir = WithTrailingSlash(picker.Folder());
    TempPathLabel->SetFileName(dir);
    TempPathLabel->setToolTip(dir);
}

// Restores the defaults in the fields only; nothing is stored until OK.
void TOptionsForm::ResetBtnClick() {
    PraefEdit->setText(DefaultFill);
    TempPathLabel->SetFileName(TempDir());
    TempPathLabel->setToolTip(TempDir());
    UseTempPathChkBx->setChecked(true);
    HashListChkBx->setChecked(false);
    ShellScriptChkBx->setChecked(false);
    CashEdit->SetValue(DefaultBufferSizeKB);
    RecoveryEdit->SetValue(0);
    StyleComboBox->setCurrentIndex(0);
    SetBackColor(DefaultBackColor);
}

// A ChooseColor hook, when set, replaces the colour dialog. Either way the colour is applied only
// when the choice succeeds, so a cancelled QColorDialog, which returns an invalid colour, leaves
// the swatch as it was.
void TOptionsForm::BackComboBoxDropDown() {
    quint32 color = backColor_;
    if (ChooseColor ? ChooseColor(this, color) : [&] {
            const QColor chosen = QColorDialog::getColor(ToQColor(color), this);
            color = FromQColor(chosen);
            return chosen.isValid();
        }())
        SetBackColor(color);
}

void TOptionsForm::HelpBtnClick() {
    ShowHelp(HelpContext(THelpWindow::Options, CurrentLanguage()));
}

// Null whenever Run is not executing a dialog.
TOptionsForm* TOptionsForm::Current() {
    return gCurrent;
}

void TOptionsForm::Run(TMainForm& mainForm) {
    TOptionsForm form(&mainForm);
    gCurrent = &form;
    // Both "&" and ":" are stripped from the language text for the title.
    form.setWindowTitle(RemoveChars(LangText(StringId::MoreOptions), QStringLiteral("&:")));
    QPalette palette = form.palette();
    // The dialog takes the main panel's current colours rather than its own defaults.
    palette.setColor(QPalette::Window, mainForm.MainPanel->palette().color(QPalette::Window));
    palette.setColor(QPalette::WindowText,
                     mainForm.MainPanel->palette().color(QPalette::WindowText));
    form.setPalette(palette);

    const qint32 style = ReadStyleSetting();
    // A stored style outside 0 to XPFColorCount-1 falls back to the first scheme.
    form.StyleComboBox->setCurrentIndex(style >= 0 && style < XPFColorCount ? style : 0);
    form.SetBackColor(quint32(ReadBackColorSetting()));
    form.PraefEdit->setText(ReadStandardDelimCharSetting());
    QString tempPath = ReadStandartTempPathSetting();
    form.UseTempPathChkBx->setChecked(ReadUseStandartTempPathSetting());
    form.HashListChkBx->setChecked(ReadFlagSetting(SettingName::HashList));
    form.ShellScriptChkBx->setChecked(ReadFlagSetting(SettingName::ShellScript));
    const int buffer = ReadBufferSizeSetting();

    // Stored values out of range come into range here and are stored so on OK.
    if (form.StyleComboBox->currentIndex() < 0)
        form.StyleComboBox->setCurrentIndex(0);
    // An empty stored path shows the system temporary directory instead.
    if (tempPath.isEmpty())
        tempPath = TempDir();
    form.TempPathLabel->SetFileName(tempPath);
    form.TempPathLabel->setToolTip(tempPath);
    if (!IsFillChar(form.PraefEdit->text()))
        form.PraefEdit->setText(DefaultFill);
    // A stored 2048 shows as 1024 and a stored 0 as 4.
    form.CashEdit->SetValue(qBound(MinBufferKB, buffer, MaxBufferKB));
    form.RecoveryEdit->SetValue(ReadRecoveryPercentSetting());

    const int result = form.exec();
    // Cleared before saving, so Current is already null while the settings are written.
    gCurrent = nullptr;
    if (result != ResultOk)
        return;
    // On OK every field is written, including values that were only brought into range, then the
    // style and background reach the main window without a restart.
    WriteIntegerSetting(SettingName::Style, form.StyleComboBox->currentIndex());
    WriteIntegerSetting(SettingName::BackColor, qint32(form.BackColor()));
    WriteStringSetting(SettingName::StandardDelimChar, form.PraefEdit->text());
    WriteStringSetting(SettingName::StandartTempPath, form.TempPathLabel->FileName());
    WriteFlagSetting(SettingName::UseStandartTempPath, form.UseTempPathChkBx->isChecked());
    WriteIntegerSetting(SettingName::BufferSize, form.CashEdit->Value());
    WriteFlagSetting(SettingName::HashList, form.HashListChkBx->isChecked());
    WriteFlagSetting(SettingName::ShellScript, form.ShellScriptChkBx->isChecked());
    WriteIntegerSetting(SettingName::RecoveryPercent, form.RecoveryEdit->Value());
    mainForm.VxXPForm->SetStyleColor(form.StyleComboBox->currentIndex());
    QPalette panel = mainForm.MainPanel->palette();
    // The background colour is stored as a signed 32-bit value but applied from the unsigned one
    // the dialog holds.
    panel.setColor(QPalette::Window, ToQColor(form.BackColor()));
    mainForm.MainPanel->setPalette(panel);
}

#include "app/MainFrm.h"

#include "app/ByteSizeValidator.h"
#include "app/FixedLayout.h"
#include "app/FontWarmUp.h"
#include "app/HelpTopics.h"
#include "app/MainModel.h"
#include "app/OptionsFrm.h"
#include "app/TessaloomApplication.h"
#include "app/about/AboutFrm.h"
#include "base/files/FileError.h"
#include "base/files/FilePaths.h"
#include "base/process/ProcessValues.h"
#include "base/settings/Settings.h"
#include "base/text/ByteSizeText.h"
#include "controls/ApplyLanguage.h"
#include "controls/CaptionButtons.h"
#include "controls/ControlTag.h"
#include "controls/KeyboardAccess.h"
#include "controls/StyleColors.h"
#include "controls/VXBtn.h"
#include "controls/VXChkBx.h"
#include "controls/VXComboBox.h"
#include "controls/VXEdit.h"
#include "controls/VXImageList.h"
#include "controls/VXLabel.h"
#include "controls/VXRdBut.h"
#include "controls/VxFadeForm.h"
#include "controls/VxImage.h"
#include "controls/VxSpeed2Btn.h"
#include "controls/VxSpeedBtn.h"
#include "controls/VxXPForm.h"
#include "controls/WindowMsgBox.h"
#include "engine/SplitRequest.h"
#include "engine/copy/FileHelpers.h"
#include "engine/recovery/SetRecovery.h"
#include "engine/set/JoinSet.h"
#include "engine/set/MediaPresets.h"
#include "engine/set/PieceSet.h"
#include "i18n/Language.h"
#include "services/ProgramIcon.h"
#include "services/ShellIntegration.h"
#include "services/VXDragDrop.h"
#include "services/VXGetFolderPath.h"
#include "services/VXStoreForm.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

namespace {
// The name the program's file type and desktop entry go by.
const QString DesktopName = QStringLiteral("Tessaloom");

// The layout's widths were drawn for Tahoma; DejaVu Sans, what Linux desktops have in its
// place, is about a quarter wider at the same size, and the longer translations need the room.
constexpr double WidthScale = 1.3;
constexpr int ClientWidth = int(312 * WidthScale);
constexpr int ClientHeight = 387;
constexpr int TitleHeight = 27;
constexpr int LanguageCount = 12;
static_assert(MediaEntryCount == MaxMediaSetting + 1, "the stored entry reaches every preset");

// The media images: one for each of the first eight entries; the newer media borrow the
// nearest look (a removable disk for FAT32, discs for DVD and BD), e-mail goes without.
int MediaImageOf(int entry) {
    static constexpr int newer[] = {2, 3, 4, 3, -1};
    return entry < FirstNewerMediaEntry ? entry : newer[entry - FirstNewerMediaEntry];
}

QFont ControlFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

QFont BoldFont() {
    QFont font = ControlFont();
    font.setBold(true);
    return font;
}

QGroupBox* NewGroup(QWidget* parent, QRect bounds, StringId id) {
    auto* box = new QGroupBox(parent);
    box->setGeometry(bounds);
    box->setFont(ControlFont());
    SetTag(box, IdOf(id));
    return box;
}

// The white, bevelled strip that holds a "..." button and a path.
QFrame* NewPathPanel(QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setGeometry(6, 16, 283, 22);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

// Entries of an owner-drawn list with an image: white, black text, the image 3 pixels from
// the left edge and centred, the text behind it.
void DrawImageItem(const QWidget& list, QPainter& canvas, const QRect& rect, TVXImageList* images,
                   int index, const QString& text) {
    canvas.fillRect(rect, Qt::white);
    // Laid out left to right, then turned round for right-to-left reading.
    const int imageWidth = images ? images->Width() : 0;
    const QRect image =
        QStyle::visualRect(list.layoutDirection(), rect,
                           QRect(rect.left() + 3, rect.top() + (rect.height() - imageWidth) / 2,
                                 imageWidth, imageWidth));
    if (images && index >= 0 && index < images->Count())
        images->Draw(canvas, image.left(), image.top(), index);
    canvas.setPen(Qt::black);
    const int textLeft = rect.left() + imageWidth + 6;
    const QRect textRect = QStyle::visualRect(
        list.layoutDirection(), rect,
        QRect(textLeft, rect.top() + 2, rect.right() - textLeft, rect.height() - 2));
    canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

TVXImageList* NewImageList(QObject* owner, int resource, int size) {
    auto* list = new TVXImageList(owner);
    list->SetWidth(size);
    list->SetHeight(size);
    list->SetResourceID(resource);
    return list;
}
} // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QWidget(parent), port_(this), arguments_(arguments) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(ApplicationTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildControls();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildControls() {
    resize(ClientWidth, ClientHeight);
    move(362, 224);
    setFont(ControlFont());

    VxXPForm = new TVxXPForm(this);
    QFont titleFont(QStringLiteral("Tahoma"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    VxXPForm->SetTitleFont(titleFont);
    VxXPForm->SetTitleCaption(ApplicationTitle());
    VxXPForm->SetTitleHeight(TitleHeight);
    VxXPForm->SetTitleXOffset(10);
    VxXPForm->SetTitleYOffset(4);
    QFont bottomFont(QStringLiteral("Tahoma"));
    bottomFont.setPixelSize(11);
    VxXPForm->SetBottomTitleFont(bottomFont);
    VxXPForm->SetBottomTitleCaption(QUrl(QStringLiteral(TESSALOOM_MAKER_URL)).host());
    VxXPForm->SetBottomTitleHeight(TitleHeight);
    VxXPForm->SetBottomTitleXOffset(10);
    VxXPForm->SetBottomTitleYOffset(6);
    VxXPForm->SetRoundWidth(20);
    VxXPForm->SetScreenSnap(true);
    VxXPForm->SetSnapBuffer(15);

    MainPanel = new QWidget;
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setAutoFillBackground(true);
    // The group boxes' captions sit on the frame line, as the layout's 12-pixel top rows
    // expect. One sheet for all of them: a sheet per box cost a good part of the start.
    MainPanel->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #b8b4a6; border-radius: 3px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 1px; }"));
    VxXPForm->SetClientPanel(MainPanel);

    SpeedButtonImages = NewImageList(this, 1, 24);
    MediaImages = NewImageList(this, 3, 16);
    FlagImages = NewImageList(this, 4, 16);
    CaptionImages = NewCaptionButtonImageList(this);

    CloseBtn = new TVxImage(VxXPForm->TitleBar());
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->move(ClientWidth - 32, 5);
    MiniBtn = new TVxImage(VxXPForm->TitleBar());
    MiniBtn->setObjectName(QStringLiteral("MiniBtn"));
    MiniBtn->move(ClientWidth - 54, 5);
    SetTag(CloseBtn, IdOf(StringId::Exit));
    SetTag(MiniBtn, IdOf(StringId::Minimize));

    // The first text is measured from here on: what comes before needs no fonts and overlaps
    // the loading of their configuration.
    TFontWarmUp::Await();
    GbSelect = NewGroup(MainPanel, {7, 6, 179, 41}, StringId::ActionChoose);
    RdBtnSplit = new TVXRdBut(GbSelect);
    RdBtnSplit->setGeometry(5, 16, 24, 15);
    RdBtnSplit->setFont(BoldFont());
    RdBtnSplit->SetAllowAutoSize(true);
    RdBtnSplit->setChecked(true);
    SetTag(RdBtnSplit, IdOf(StringId::Split));
    RdBtnJoin = new TVXRdBut(GbSelect);
    RdBtnJoin->setGeometry(149, 16, 24, 15);
    RdBtnJoin->setFont(BoldFont());
    RdBtnJoin->SetAlignment(TLeftRight::taLeftJustify);
    RdBtnJoin->SetAllowAutoSize(true);
    SetTag(RdBtnJoin, IdOf(StringId::Join));

    GbLang = NewGroup(MainPanel, {189, 6, 113, 41}, StringId::Language);
    LangComboBox = new TVXComboBox(GbLang);
    LangComboBox->setGeometry(6, 13, 100, 22);
    LangComboBox->SetStyle(TVXComboBox::csOwnerDrawFixed);
    LangComboBox->setMaxVisibleItems(LanguageCount + 1);

    GbMedia = NewGroup(MainPanel, {7, 52, 295, 45}, StringId::PieceSizeInBytes);
    MediaComboBox = new TVXComboBox(GbMedia);
    MediaComboBox->setGeometry(6, 15, 173, 22);
    MediaComboBox->SetStyle(TVXComboBox::csOwnerDrawFixed);
    MediaComboBox->setMaxVisibleItems(MediaEntryCount);
    SetTag(MediaComboBox, IdOf(StringId::FirstMediaPreset));
    for (int i = 0; i < MediaEntryCount; ++i)
        MediaComboBox->addItem(QString());
    // The newer media came after the ids next to the first eight were taken.
    for (int i = FirstNewerMediaEntry; i < MediaEntryCount; ++i)
        MediaComboBox->setItemData(
            i, IdOf(StringId::FirstNewerMediaPreset) + i - FirstNewerMediaEntry, ItemTagRole);
    MediaSizeEdit = new TVXEdit(GbMedia);
    MediaSizeEdit->setObjectName(QStringLiteral("MediaSizeEdit"));
    MediaSizeEdit->setGeometry(188, 15, 100, 22);

    GbOptions = NewGroup(MainPanel, {7, 102, 179, 91}, StringId::Options);
    const std::pair<TVXChkBx**, StringId> boxes[] = {{&BatchChkBx, StringId::CreateBatchFile},
                                                     {&NewDirChkBx, StringId::NewDirectory},
                                                     {&ToAChkBx, StringId::SplitToA},
                                                     {&CheckChkBx, StringId::CompareChecksum}};
    int top = 12;
    for (const auto& [box, id] : boxes) {
        *box = new TVXChkBx(GbOptions);
        (*box)->setGeometry(7, top, 23, 15);
        SetTag(*box, IdOf(id));
        top += 16;
    }
    OptionsLabel = new TVXLabel(GbOptions);
    OptionsLabel->setGeometry(36, 74, 136, 13);
    OptionsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    OptionsLabel->setCursor(Qt::PointingHandCursor);
    OptionsLabel->SetAutoHover(true);
    OptionsLabel->SetHoverFontStyle(TVXLabel::fsUnderline);
    OptionsLabel->setFocusPolicy(Qt::TabFocus);
    SetTag(OptionsLabel, IdOf(StringId::MoreOptions));

    GbFileSize = NewGroup(MainPanel, {189, 102, 113, 45}, StringId::FileSize);
    FileSizeEdit = new TVXEdit(GbFileSize);
    FileSizeEdit->setGeometry(6, 16, 100, 22);
    FileSizeEdit->setReadOnly(true);
    GbFileCount = NewGroup(MainPanel, {189, 148, 113, 45}, StringId::PieceCount);
    FileCountEdit = new TVXEdit(GbFileCount);
    FileCountEdit->setGeometry(6, 16, 100, 22);
    FileCountEdit->setReadOnly(true);

    GbOpen = NewGroup(MainPanel, {7, 198, 295, 45}, StringId::ChooseFile);
    QFrame* openPanel = NewPathPanel(GbOpen);
    OpenBtn = new TVxSpeed2Btn(openPanel);
    OpenBtn->setGeometry(1, 1, 19, 19);
    OpenBtn->setText(QStringLiteral("..."));
    OpenBtn->SetFlat(true);
    SetTag(OpenBtn, IdOf(StringId::ChooseFile));
    OpenLabel = new TVXLabel(openPanel);
    OpenLabel->setGeometry(23, 0, 256, 22);

    GbSave = NewGroup(MainPanel, {7, 248, 295, 45}, StringId::ChooseDirectory);
    QFrame* savePanel = NewPathPanel(GbSave);
    SaveBtn = new TVxSpeed2Btn(savePanel);
    SaveBtn->setGeometry(1, 1, 19, 19);
    SaveBtn->setText(QStringLiteral("..."));
    SaveBtn->SetFlat(true);
    SetTag(SaveBtn, IdOf(StringId::ChooseDirectory));
    SaveLabel = new TVXLabel(savePanel);
    SaveLabel->setGeometry(23, 0, 256, 22);

    StartBtn = new TVXBtn(MainPanel);
    StartBtn->setGeometry(6, 300, 105, 27);
    StartBtn->setFont(BoldFont());
    StartBtn->setDefault(true);
    SetTag(StartBtn, IdOf(StringId::Start));
    HelpBtn = new TVxSpeedBtn(MainPanel);
    HelpBtn->setGeometry(123, 301, 26, 26);
    HelpBtn->SetFlat(true);
    SetTag(HelpBtn, IdOf(StringId::Help));
    InfoBtn = new TVxSpeedBtn(MainPanel);
    InfoBtn->setGeometry(157, 301, 26, 26);
    InfoBtn->SetFlat(true);
    SetTag(InfoBtn, IdOf(StringId::About));
    Close2Btn = new TVXBtn(MainPanel);
    Close2Btn->setGeometry(195, 300, 105, 27);
    Close2Btn->setFont(BoldFont());
    SetTag(Close2Btn, IdOf(StringId::Exit));

    MainPanel->resize(ClientWidth - 4, ClientHeight - 2 * TitleHeight);
    WidenLayout(MainPanel, WidthScale);

    // The placement lives with the other settings and is saved when the window goes.
    placement_ = new TVXStoreForm(this);
    placement_->SetRegMain(vxsreg_CURRENT_USER);
    placement_->SetStoreType(vxstReg);
    placement_->SetAutoSave(true);
    dragDrop_ = new TVXDragDrop(this);
    dragDrop_->SetDropTarget(this);
    fade_ = new TVxFadeForm(this);

    // Wiring: checks and radios report only the user's clicks, edits every change.
    RdBtnSplit->OnChange = [this](QObject*) { ChangeDirect(); };
    RdBtnJoin->OnChange = [this](QObject*) { ChangeDirect(); };
    MediaSizeEdit->OnChange = [this](QObject*) { ChangeDirect(); };
    NewDirChkBx->OnChange = [this](QObject*) { ChangeDirect(); };
    ToAChkBx->OnChange = [this](QObject*) { ChangeDirect(); };
    BatchChkBx->OnChange = [this](QObject*) { ChangeSetting(); };
    CheckChkBx->OnChange = [this](QObject*) { ChangeSetting(); };
    MediaComboBox->OnChange = [this](QObject*) { MediaComboBoxChange(); };
    LangComboBox->OnChange = [this](QObject*) { LangComboBoxChange(); };
    MediaComboBox->OnDrawItem = [this](TVXComboBox& sender, QPainter& canvas, int index,
                                       const QRect& rect, TVXComboBox::TOwnerDrawState) {
        DrawImageItem(sender, canvas, rect, MediaImages, MediaImageOf(index),
                      sender.itemText(index));
    };
    LangComboBox->OnDrawItem = [this](TVXComboBox& sender, QPainter& canvas, int index,
                                      const QRect& rect, TVXComboBox::TOwnerDrawState) {
        DrawImageItem(sender, canvas, rect, FlagImages, index, sender.itemText(index));
    };
    OptionsLabel->OnClick = [this](QObject*) { OptionsLabelClick(); };
    OpenLabel->OnDblClick = [this](QObject*) { OpenBtnClick(); };
    SaveLabel->OnDblClick = [this](QObject*) { SaveBtnClick(); };
    connect(OpenBtn, &QAbstractButton::clicked, this, &TMainForm::OpenBtnClick);
    connect(SaveBtn, &QAbstractButton::clicked, this, &TMainForm::SaveBtnClick);
    connect(StartBtn, &QAbstractButton::clicked, this, &TMainForm::StartBtnClick);
    connect(HelpBtn, &QAbstractButton::clicked, this, &TMainForm::HelpBtnClick);
    connect(InfoBtn, &QAbstractButton::clicked, this, &TMainForm::InfoBtnClick);
    connect(Close2Btn, &QAbstractButton::clicked, this, &TMainForm::CloseBtnClick);
    dragDrop_->OnDropFiles = [this](TVXDragDrop*, const QString& name) {
        VXDragDropDropFiles(name);
    };
}

void TMainForm::FormCreate() {
    // The language list: the built-in packs, then the file beside the program when present.
    for (int i = 1; i <= LanguageCount; ++i)
        LangComboBox->addItem(BuiltInLanguageName(i * 100));
    if (QFileInfo(LanguageFile()).isFile())
        LangComboBox->addItem(ExternalLanguageName());
    // The box is narrower than "Português (Brasil)"; its open list shows every name whole.
    int widestName = 0;
    for (int i = 0; i < LangComboBox->count(); ++i)
        widestName = std::max(
            widestName, LangComboBox->fontMetrics().horizontalAdvance(LangComboBox->itemText(i)));
    LangComboBox->view()->setMinimumWidth(widestName + FlagImages->Width() + 6 + 8);
    MediaSizeEdit->setValidator(new TByteSizeValidator(MediaSizeEdit));
    WireCaptionButton(*CloseBtn, CaptionImages, CloseNormalImage);
    VxXPForm->TitleBar()->AnchorTopRight(CloseBtn, 14);
    WireCaptionButton(*MiniBtn, CaptionImages, MinimizeNormalImage);
    VxXPForm->TitleBar()->AnchorTopRight(MiniBtn, 36);
    CloseBtn->OnClick = [this](QObject*) { CloseBtnClick(); };
    MiniBtn->OnClick = [this](QObject*) { MiniBtnClick(); };
    // Tab follows the reading order, the title bar's buttons (focusable once wired) last, so
    // that the window opens on its first choice; Return starts wherever nothing else takes it.
    SetTabOrder({RdBtnSplit,   RdBtnJoin,     LangComboBox, MediaComboBox, MediaSizeEdit,
                 BatchChkBx,   NewDirChkBx,   ToAChkBx,     CheckChkBx,    OptionsLabel,
                 FileSizeEdit, FileCountEdit, OpenBtn,      SaveBtn,       StartBtn,
                 HelpBtn,      InfoBtn,       Close2Btn,    MiniBtn,       CloseBtn});
    PressOnReturn(this, StartBtn);
    QImage glyph;
    if (SpeedButtonImages->GetBitmap(0, glyph))
        HelpBtn->SetGlyph(glyph);
    if (SpeedButtonImages->GetBitmap(1, glyph))
        InfoBtn->SetGlyph(glyph);

    // Scheme 10 first, so that loading the stored scheme always recolours the artwork.
    VxXPForm->SetStyleColor(XPFC10);
    LoadSettings();

    LoadLanguage(ReadLanguageSetting());
    LangComboBox->setCurrentIndex(CurrentLanguage() / 100 - 1);
    ApplyLanguage(this);
    FollowReadingOrder();

    placement_->SetRegKey(SettingsKey);
    placement_->RestorePlacement();
    fade_->FadeIn(255);

    QMetaObject::invokeMethod(
        this, [this] { StartUpMessage(this, 1); }, Qt::QueuedConnection);
    // Registering with the desktop runs its database tools, a good part of a second: it waits
    // until the window has painted (see eventFilter). A failure changes nothing here.
    MainPanel->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MainPanel && event->type() == QEvent::Paint) {
        MainPanel->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &SetProgramIcon, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &TMainForm::RegisterWithDesktop, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &PrepareMessageBoxIcons, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::RegisterWithDesktop() {
    // The file type's entry also stands for the "Send To" shortcut: it shows in the menus, so
    // file managers offer it for any file under "Open With", and it claims no other type.
    // The icon is the program's artwork file: a desktop cannot take one out of the program.
    RegisterFileType(DescriptorExtension, ProgramFile(), ProgramIconPath(), DesktopName,
                     DesktopName);
}

bool TMainForm::UnregisterFromDesktop() {
    return UnregisterFileType(DesktopName);
}

void TMainForm::FollowReadingOrder() {
    ApplyReadingOrder();
    if (isRightToLeft() != mirrored_) {
        MirrorLayout(MainPanel);
        mirrored_ = !mirrored_;
    }
}

void TMainForm::LoadSettings() {
    MediaComboBox->setCurrentIndex(ReadMediaSetting());
    BatchChkBx->setChecked(ReadFlagSetting(SettingName::Batch));
    NewDirChkBx->setChecked(ReadFlagSetting(SettingName::NewDir));
    ToAChkBx->setChecked(ReadFlagSetting(SettingName::ToA));
    CheckChkBx->setChecked(ReadFlagSetting(SettingName::Check));
    const qint32 style = ReadStyleSetting();
    VxXPForm->SetStyleColor(style >= XPFC1 && style <= XPFC16 ? style : XPFC1);
    QPalette palette = MainPanel->palette();
    palette.setColor(QPalette::Window, ToQColor(TColor(ReadBackColorSetting())));
    MainPanel->setPalette(palette);
}

QString TMainForm::Source() const {
    return OpenLabel->FileName();
}

QString TMainForm::Destination() const {
    return SaveLabel->FileName();
}

void TMainForm::SetSource(const QString& path) {
    OpenLabel->SetFileName(path);
}

void TMainForm::SetDestination(const QString& path) {
    SaveLabel->SetFileName(path);
}

void TMainForm::ChangeDirect() {
    const bool split = RdBtnSplit->isChecked();
    const QList<QWidget*> splitOnly = {GbMedia,     GbFileSize, GbFileCount, BatchChkBx,
                                       NewDirChkBx, ToAChkBx,   CheckChkBx};
    for (QWidget* control : splitOnly)
        control->setEnabled(split);
    if (!split && !Source().toLower().endsWith(DescriptorExtension))
        SetSource(QString());

    // Typing is filtered by the field's validator; a stored or programmatic text no typing
    // could make a size is replaced by the last good one. A text on its way to a size ("1.")
    // stays while the user types on.
    const TByteSizeReading reading = ReadByteSize(MediaSizeEdit->text());
    if (reading == TByteSizeReading::Unreadable) {
        // Putting the last good text back runs this again, which then finds it valid.
        MediaSizeEdit->setText(ParseByteSize(FLastSizeText) ? FLastSizeText : QStringLiteral("0"));
    } else if (reading == TByteSizeReading::Complete) {
        FLastSizeText = MediaSizeEdit->text();
    }
    const std::optional<qint64> pieceSize = ParseByteSize(MediaSizeEdit->text());
    MediaSizeEdit->setToolTip(SizeFieldHint(MediaSizeEdit->text()));
    const int entry = MediaComboBox->currentIndex();
    // The user's sizes are stored as byte counts, as they always were: "50M" is kept as
    // 52428800.
    if (IsUserMediaEntry(entry) && pieceSize)
        WriteStringSetting(entry == 5   ? SettingName::User1
                           : entry == 6 ? SettingName::User2
                                        : SettingName::User3,
                           QString::number(*pieceSize));

    SetDestination(OperationDestination(split, Source(), FTargetDir, NewDirChkBx->isChecked(),
                                        ToAChkBx->isChecked(), DriveAPath()));
    SaveLabel->setToolTip(Destination());
    OpenLabel->setToolTip(Source());

    if (split) {
        const qint64 fileSize = FileSizeOf(Source());
        FileSizeEdit->setText(QString::number(fileSize));
        FileSizeEdit->setToolTip(FormatByteSize(fileSize));
        FileCountEdit->setText(PieceCountText(fileSize, MediaSizeEdit->text()));
        ShowPieceCountLimit(PieceCountFor(fileSize, pieceSize.value_or(0)) > MaxPieceCount
                                ? TooManyPiecesText(fileSize)
                                : QString());
    } else {
        ShowPieceCountLimit(QString());
        FileSizeEdit->clear();
        FileSizeEdit->setToolTip(QString());
        FileCountEdit->clear();
        FileCountEdit->setToolTip(QString());
    }
    ChangeSetting();
}

void TMainForm::ChangeSetting() {
    WriteIntegerSetting(SettingName::Media, MediaComboBox->currentIndex());
    WriteFlagSetting(SettingName::Batch, BatchChkBx->isChecked());
    WriteFlagSetting(SettingName::NewDir, NewDirChkBx->isChecked());
    WriteFlagSetting(SettingName::ToA, ToAChkBx->isChecked());
    WriteFlagSetting(SettingName::Check, CheckChkBx->isChecked());
}

void TMainForm::MediaComboBoxChange() {
    int entry = MediaComboBox->currentIndex();
    if (entry < 0 || entry >= MediaEntryCount) {
        MediaComboBox->setCurrentIndex(0);
        entry = 0;
    }
    if (!IsUserMediaEntry(entry)) {
        MediaSizeEdit->setText(QString::number(MediaPresetBytes[size_t(entry)]));
        MediaSizeEdit->setReadOnly(true);
        ChangeDirect();
    } else {
        MediaSizeEdit->setReadOnly(false);
        MediaSizeEdit->setText(ReadUserSizeSetting(entry - FirstUserMediaEntry + 1));
    }
}

void TMainForm::LangComboBoxChange() {
    LoadLanguage(100 * LangComboBox->currentIndex() + 100);
    ApplyLanguage(this);
    FollowReadingOrder();
    WriteIntegerSetting(SettingName::Language, CurrentLanguage());
}

TSplitRequest TMainForm::SplitRequest() const {
    TSplitRequest request;
    request.options = OperationOptionsFrom(ReadOperationSettings());
    request.sourcePath = Source();
    request.destinationDir = Destination();
    request.pieceSize = ParseByteSize(MediaSizeEdit->text()).value_or(0);
    request.toA = ToAChkBx->isChecked();
    request.checksum = CheckChkBx->isChecked();
    request.batch = BatchChkBx->isChecked();
    // Both need the whole set in one folder, which a split onto disks is not.
    request.hashList = !request.toA && ReadFlagSetting(SettingName::HashList);
    request.shellScript = !request.toA && ReadFlagSetting(SettingName::ShellScript);
    request.recoveryPercent = request.toA ? 0 : ReadRecoveryPercentSetting();
    return request;
}

void TMainForm::StartBtnClick() {
    if (busy_)
        return;
    const bool split = RdBtnSplit->isChecked();
    // The count comes from the file as it is now, not from the Number field; a source chosen
    // only now is checked once it is chosen.
    const bool sourceKnown = !Source().isEmpty();
    if (split && sourceKnown) {
        TSplitRequest request = SplitRequest();
        if (!CheckSplitStart(port_, request))
            return;
    }
    if (!sourceKnown) {
        OpenBtnClick();
        if (Source().isEmpty())
            return;
    }
    if (split && !sourceKnown) {
        TSplitRequest request = SplitRequest();
        if (!CheckSplitStart(port_, request))
            return;
    }
    if (Destination().isEmpty()) {
        SaveBtnClick();
        if (Destination().isEmpty())
            return;
    }
    SetWindowEnabled(false);
    lastOutcome_.reset();
    if (split) {
        // The split counts once more on the file it opens.
        lastOutcome_ = RunSplit(port_, SplitRequest());
    } else {
        TJoinRequest request;
        request.descriptorPath = Source();
        request.destinationDir = Destination();
        request.options = OperationOptionsFrom(ReadOperationSettings());
        // A set that cannot be read is left to the join's own message.
        TJoinSet set;
        TFileError unread;
        if (ReadJoinSet(Source(), set, unread))
            lastOutcome_ = RepairBeforeJoin(port_, set);
        if (!lastOutcome_ || *lastOutcome_ == TOutcome::Done)
            lastOutcome_ = RunJoin(port_, request);
    }
    SetWindowEnabled(true);
    // The pieces just written change what the window shows of the source's folder.
    ChangeDirect();
    if (closeWanted_)
        close();
}

void TMainForm::ShowPieceCountLimit(const QString& refusal) {
    FileCountEdit->setToolTip(refusal);
    QPalette palette = FileCountEdit->palette();
    palette.setColor(QPalette::Text, refusal.isEmpty()
                                         ? MediaSizeEdit->palette().color(QPalette::Text)
                                         : QColor(Qt::red));
    FileCountEdit->setPalette(palette);
    // Said where the size is typed, before Start refuses it.
    if (!MediaSizeEdit->hasFocus())
        return;
    if (refusal.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(MediaSizeEdit->mapToGlobal(QPoint(0, MediaSizeEdit->height())), refusal,
                           MediaSizeEdit);
}

void TMainForm::SetWindowEnabled(bool enabled) {
    busy_ = !enabled;
    // The frame holds every control and the caption buttons; the top-level window stays
    // enabled so that the progress window and the engine's messages it owns can be used.
    VxXPForm->setEnabled(enabled);
    dragDrop_->SetActive(enabled);
}

void TMainForm::OpenBtnClick() {
    QCoreApplication::processEvents();
    const QString filter = RdBtnSplit->isChecked() ? QStringLiteral("All files (*)")
                                                   : QStringLiteral("Tessaloom (*") +
                                                         DescriptorExtension + QLatin1Char(')');
    const QString chosen =
        QFileDialog::getOpenFileName(this, QString(), ReadInitialDirSetting(), filter);
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    WriteStringSetting(SettingName::InitialDir, FolderOf(path));
    SetSource(path);
    ChangeDirect();
}

void TMainForm::SaveBtnClick() {
    TVXGetFolderPath picker;
    if (!picker.Execute(PlainText(StringId::ChooseDirectory)) || picker.Folder().isEmpty())
        return;
    if (RdBtnSplit->isChecked())
        ToAChkBx->setChecked(false);
    FTargetDir = WithTrailingSlash(picker.Folder());
    SetDestination(FTargetDir);
    ChangeDirect();
}

void TMainForm::OptionsLabelClick() {
    TOptionsForm::Run(*this);
}

void TMainForm::HelpBtnClick() {
    ShowHelp(HelpContext(THelpWindow::Main, CurrentLanguage()));
}

void TMainForm::InfoBtnClick() {
    ShowAboutDialog(this, MainPanel);
}

void TMainForm::CloseBtnClick() {
    close();
}

void TMainForm::MiniBtnClick() {
    showMinimized();
}

void TMainForm::VXDragDropDropFiles(const QString& fileName) {
    if (FileExistsAt(fileName))
        SelectSource(fileName);
}

void TMainForm::SelectSource(const QString& path) {
    if (busy_ || path.isEmpty())
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!FileExistsAt(full))
        return;
    SetSource(full);
    if (full.toLower().endsWith(DescriptorExtension))
        RdBtnJoin->setChecked(true);
    else
        RdBtnSplit->setChecked(true);
    ChangeDirect();
}

void TMainForm::StartUpMessage(QWidget* window, int code) {
    if (window != this || code != 1)
        return;
    for (TVXComboBox* list : {MediaComboBox, LangComboBox})
        while (list->height() < MediaSizeEdit->height() &&
               list->ItemHeight() < MediaSizeEdit->height())
            list->SetItemHeight(list->ItemHeight() + 1);
    MediaComboBoxChange();
    if (arguments_.isEmpty())
        RdBtnSplit->setChecked(true);
    else
        SelectSource(arguments_.first());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (busy_) {
        // The copy runs inside this handler's caller: stop it the way Abort does, and close
        // once the engine has returned.
        closeWanted_ = true;
        port_.AbortCopy();
        event->ignore();
        return;
    }
    event->accept();
}

/*
 * Builds the About dialog in code: a banner, a version line with the program's version and a
 * clickable maker address, a scrolling credits panel, and Close and check-version buttons. The
 * constructor first creates and wires the widgets (BuildComponents), then fills them with the
 * banner, the version, the language texts and the credits, and widens the dialog when the version
 * line needs more room (FormCreate). The credits scroll only while the dialog is shown, and almost
 * stop while a mouse button is held on them. The check-version button hands the work to
 * TVXCheckVersion, whose callbacks come back as message boxes titled with the button's caption.
 * Packaged builds open the maker's page instead of downloading.
 */
#include "app/about/AboutFrm.h"

#include "app/about/VXCredits.h"
#include "base/port/MessageFlags.h"
#include "base/process/ProcessValues.h"
#include "base/text/AnsiCodePage.h"
#include "base/text/RemoveChars.h"
#include "base/text/Utf8Text.h"
#include "controls/ApplyLanguage.h"
#include "controls/ControlTag.h"
#include "controls/ResourceArtwork.h"
#include "controls/VXBtn.h"
#include "controls/VXLabel.h"
#include "controls/WindowMsgBox.h"
#include "i18n/Language.h"
#include "update/FileVersion.h"
#include "update/VXCheckVersion.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr TColor ButtonMainColor = 13160660; // red 212, green 208, blue 200
constexpr TColor ButtonFaceColor = SystemColorFlag | 15;
constexpr TColor GreyColor = 0x808080;
// The scroller's normal interval, set at start and again whenever the mouse is released.
constexpr int FastInterval = 15;
// Used while a mouse button is held on the credits, so the scrolling nearly stops.
constexpr int HeldInterval = 10000;
constexpr int DesignWidth = 364;
constexpr int DesignHeight = 338;
// Close's left edge in the bottom panel; FitVersionLine shifts it by the same amount the dialog
// grows.
constexpr int CloseBtnLeft = 256;
constexpr int VersionLineGap = 8; // keeps the version apart from the sponsor line
// The dialog's background, unless ShowAboutDialog is given a widget to take colours from.
const QColor Cream(255, 251, 240);
const QColor LinkBlue(0, 0, 255);

// The dialog's font: Tahoma at 8 points on a 96-dpi screen.
QFont FormFont() {
    QFont font(QStringLiteral("Tahoma"));
    // A pixel size is used rather than a point size: 8 pt × 96 / 72 ≈ 10.7, rounded to 11. The
    // text therefore keeps this size at any screen resolution.
    font.setPixelSize(11);
    return font;
}

// Changes only the text role in the widget's own palette and leaves the other colours as they are.
void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Notes of a version file are meant as UTF-8; older 8-bit files read as Windows-1252. They
// arrive as CR LF lines; the message box wants plain line breaks and no empty tail.
QString NotesText(const QByteArray& notes) {
    QString text;
    // When DecodeUtf8 reports failure, the same bytes are read with the 8-bit code page instead.
    if (!DecodeUtf8(notes, text))
        text = FromAnsi(notes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // For example, "a\r\nb\r\n\r\n" becomes "a\nb\n\n" and then "a\nb". Empty notes give an empty
    // string, so the caller adds nothing.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}
} // namespace

QStringList TAboutForm::CreditsText() {
    // A heading line followed by two blank lines.
    QStringList lines = {QStringLiteral("Special thanks to"), QStringLiteral(" "),
                         QStringLiteral(" ")};
    const char* const languages[] = {
        "Dutch",      "Spanish", "Arabic",     "Italian", "Greek", "Chinese Tradtional",
        "Portuguese", "French",  "Vietnamese", "Persian"};
    // Each language adds five lines: the team line, the language line, a blank, the stars and
    // another blank. With ten languages that makes 3 + 50 + 1 = 54 lines.
    for (const char* language : languages)
        lines << QStringLiteral("The Tessaloom translation team")
              << QStringLiteral("for the %1 translation").arg(QLatin1String(language))
              << QStringLiteral(" ") << QStringLiteral("* * *") << QStringLiteral(" ");
    // Only the host of the maker's URL appears in the credits.
    lines << QStringLiteral("Tessaloom is made by its developers at ") + QUrl(MakerUrl()).host();
    return lines;
}

QString TAboutForm::MakerUrl() {
    return QStringLiteral(TESSALOOM_MAKER_URL);
}

QString TAboutForm::MakerAddressText() {
    // Removing the scheme leaves "//host…", and the trailing slash is dropped. The check below
    // strips the leading slashes, so a plain host URL shows as the host alone.
    const QString text = QUrl(MakerUrl()).toString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
    return text.startsWith(QStringLiteral("//")) ? text.mid(2) : text;
}

TAboutForm::TAboutForm(QWidget* owner)
    : QDialog(owner), updatedByPackageManager_(TESSALOOM_PACKAGED) {
    // FormCreate fills widgets that only BuildComponents creates, so the order matters.
    BuildComponents();
    FormCreate();
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::BuildComponents() {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(FormFont());
    // Fixed at the design size here; FitVersionLine may widen it but never changes the height.
    setFixedSize(DesignWidth, DesignHeight);
    SetColor(Cream);
    SetFontColor(Qt::black);
    // Without auto-fill, the Window colour set above would not be painted behind the children.
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainClientPanel = new QFrame(this);
    // Its frame width counts toward the space that FitVersionLine reserves around the version
    // line.
    MainClientPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* mainLayout = new QVBoxLayout(MainClientPanel);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    ClientPanel = new QWidget(MainClientPanel);
    mainLayout->addWidget(ClientPanel);
    auto* clientLayout = new QVBoxLayout(ClientPanel);
    clientLayout->setContentsMargins(5, 5, 5, 5);
    clientLayout->setSpacing(0);

    QvxImage = new QLabel(ClientPanel);
    QvxImage->setFixedHeight(64);
    // The banner keeps a fixed height of 64 and is stretched to the panel's width.
    QvxImage->setScaledContents(true);
    clientLayout->addWidget(QvxImage);

    QvxPanel = new QWidget(ClientPanel);
    QvxPanel->setFixedHeight(21);
    auto* versionLine = new QHBoxLayout(QvxPanel);
    versionLine->setContentsMargins(2, 2, 2, 2);
    versionLine->setSpacing(0);
    VersionLabel1 = new QLabel(QStringLiteral("Version: "), QvxPanel);
    VersionLabel2 = new QLabel(QvxPanel);
    SetTextColor(VersionLabel2, LinkBlue);
    WwwLabel1 = new QLabel(QStringLiteral("Tessaloom is sponsored by: "), QvxPanel);
    WwwLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WwwLabel2 = new TVXLabel(QvxPanel);
    WwwLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColor(WwwLabel2, LinkBlue);
    WwwLabel2->setCursor(Qt::PointingHandCursor);
    WwwLabel2->SetAutoHover(true);
    WwwLabel2->SetHoverFontStyle(TVXLabel::fsUnderline);
    // Tab can reach the link, but a mouse click does not give it the focus.
    WwwLabel2->setFocusPolicy(Qt::TabFocus);
    // The label shows the address without its scheme; a click opens the full URL.
    WwwLabel2->setText(MakerAddressText());
    // Plain text, so a version or a translated caption is never read as markup.
    for (QLabel* label : {VersionLabel1, VersionLabel2, WwwLabel1})
        label->setTextFormat(Qt::PlainText);
    versionLine->addWidget(VersionLabel1);
    versionLine->addWidget(VersionLabel2);
    versionLine->addSpacing(VersionLineGap);
    // The stretch gives all spare width to the sponsor caption. Its right alignment keeps the
    // caption next to the address at the right end.
    versionLine->addWidget(WwwLabel1, 1);
    versionLine->addWidget(WwwLabel2);
    clientLayout->addWidget(QvxPanel);

    CreditsScroller = new TVXCreditsScroller(ClientPanel);
    CreditsScroller->SetCreditsFont(FormFont());
    CreditsScroller->SetCreditsFontColor(0);
    CreditsScroller->SetBackgroundColor(ButtonFaceColor);
    CreditsScroller->SetBorderColor(GreyColor);
    CreditsScroller->SetInterval(FastInterval);
    // The credits take whatever height the banner, the version line and the bottom panel leave.
    clientLayout->addWidget(CreditsScroller, 1);
    layout->addWidget(MainClientPanel, 1);

    BottomPanel = new QWidget(this);
    BottomPanel->setFixedHeight(36);
    QFont bold = FormFont();
    bold.setBold(true);
    ChkVersionBtn = new TVXBtn(BottomPanel);
    // Both buttons are placed by fixed geometry, not by a layout, which is why FitVersionLine
    // moves Close by hand.
    ChkVersionBtn->setGeometry(5, 7, 240, 27);
    CloseBtn = new TVXBtn(BottomPanel);
    CloseBtn->setGeometry(CloseBtnLeft, 7, 101, 27);
    // Both buttons get the same bold font and main colour; each gets its own tag.
    for (auto [button, tag] : {std::pair{CloseBtn, 105}, std::pair{ChkVersionBtn, 114}}) {
        button->setFont(bold);
        button->SetMainColor(ButtonMainColor);
        SetTag(button, tag);
    }
    // Return presses the focused button, else OK; the dialog opens with the focus on OK, so
    // that Return closes it rather than following the link above.
    CloseBtn->setDefault(true);
    CloseBtn->setFocus();
    layout->addWidget(BottomPanel);

    QvxCheckVersion = new TVXCheckVersion(this);
    const QUrl maker(MakerUrl());
    // A port is appended only when the URL names one explicitly. The version and download
    // addresses are a host followed by a path, with no scheme.
    const QString host =
        maker.host() + (maker.port() > 0 ? QStringLiteral(":%1").arg(maker.port()) : QString());
    QvxCheckVersion->SetAgent(QStringLiteral("Tessaloom"));
    QvxCheckVersion->SetSaveFileName(QStringLiteral("tessaloom_inst.exe"));
    QvxCheckVersion->SetVersionFileName(host + QStringLiteral("/download/version/qvx.txt"));
    QvxCheckVersion->SetDownloadFileName(host + QStringLiteral("/download/tessaloom_inst.exe"));

    connect(CloseBtn, &QPushButton::clicked, this, &TAboutForm::CloseBtnClick);
    connect(ChkVersionBtn, &QPushButton::clicked, this, &TAboutForm::ChkVersionBtnClick);
    WwwLabel2->OnClick = [this](QObject*) { WwwLabel2Click(); };
    CreditsScroller->OnMouseDown = [this](QObject*, QMouseEvent*) { ScrollPanel2MouseDown(); };
    CreditsScroller->OnMouseUp = [this](QObject*, QMouseEvent*) { ScrollPanel2MouseUp(); };
    // Each checker callback forwards to a member handler and drops the sender.
    QvxCheckVersion->OnAvailable = [this](TVXCheckVersion*, const TBuildInfo& value,
                                          const QByteArray& s, bool& doDownload) {
        QvxCheckVersionAvailable(value, s, doDownload);
    };
    QvxCheckVersion->OnNoAvailable = [this](TVXCheckVersion*) { QvxCheckVersionNoAvailable(); };
    QvxCheckVersion->OnError = [this](TVXCheckVersion*, quint32 code, const QString& text) {
        QvxCheckVersionError(code, text);
    };
    QvxCheckVersion->OnDone = [this](TVXCheckVersion*) { QvxCheckVersionDone(); };
}

void TAboutForm::SetColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void TAboutForm::SetFontColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TAboutForm::FormCreate() {
    QvxImage->setPixmap(
        QPixmap::fromImage(ReadArtwork(QStringLiteral(":/images/AboutBanner.bmp"), "BMP")
                               .convertToFormat(QImage::Format_RGB32)));
    // The version shown is read from the program's own file.
    VersionLabel2->setText(VersionToText(ReadFileVersion(ProgramFile())));
    ApplyLanguage(this);
    CreditsScroller->SetCredits(CreditsText());
    // Run last, so the measurement uses the captions' final text.
    FitVersionLine();
}

// The version line holds four captions side by side; where the desktop's fonts are wider than
// the ones the dialog was drawn for, the dialog grows rather than cut them off.
void TAboutForm::FitVersionLine() {
    // The line's captions, the gap between them and its margins; then the frame and margins
    // between the line and the dialog's edges.
    const int needed = QvxPanel->layout()->sizeHint().width();
    // Example: with a frame width of 1 (2 for both sides), margins of 1 + 1 and 5 + 5, the extra
    // space is 14. A line needing 360 then gives grow = 10, a dialog 374 wide and Close at 266; a
    // line needing 300 gives grow 0.
    int chrome = 2 * MainClientPanel->frameWidth();
    for (QWidget* panel : {static_cast<QWidget*>(MainClientPanel), ClientPanel})
        chrome +=
            panel->layout()->contentsMargins().left() + panel->layout()->contentsMargins().right();
    // qMax keeps the dialog from ever shrinking below its design width.
    const int grow = qMax(0, needed + chrome - DesignWidth);
    setFixedSize(DesignWidth + grow, DesignHeight);
    CloseBtn->move(CloseBtnLeft + grow, CloseBtn->y());
}

void TAboutForm::showEvent(QShowEvent* event) {
    // The credits start moving only after the base class has shown the dialog. They stop before
    // the base class hides it, so they never run while the dialog is hidden.
    QDialog::showEvent(event);
    FormShow();
}

void TAboutForm::hideEvent(QHideEvent* event) {
    FormClose();
    QDialog::hideEvent(event);
}

void TAboutForm::FormShow() {
    CreditsScroller->SetAnimate(true);
}

void TAboutForm::FormClose() {
    CreditsScroller->SetAnimate(false);
}

void TAboutForm::WwwLabel2Click() {
    QDesktopServices::openUrl(QUrl(MakerUrl()));
}

void TAboutForm::ScrollPanel2MouseDown() {
    CreditsScroller->SetInterval(HeldInterval);
}

void TAboutForm::ScrollPanel2MouseUp() {
    CreditsScroller->SetInterval(FastInterval);
}

void TAboutForm::CloseBtnClick() {
    // Ends exec() with CloseResult as the dialog's result.
    done(CloseResult);
}

QString TAboutForm::CheckCaption() const {
    // Removes the mnemonic markers so the caption reads as a plain title, for example "&Check"
    // becomes "Check".
    return RemoveChars(ChkVersionBtn->text(), QStringLiteral("&"));
}

void TAboutForm::ChkVersionBtnClick() {
    // Title and text are set again before each check, so they follow the current language.
    QvxCheckVersion->SetProgressTitle(CheckCaption());
    QvxCheckVersion->SetProgressText(LangText(StringId::PleaseWait));
    QvxCheckVersion->CheckForUpdate();
}

void TAboutForm::QvxCheckVersionAvailable(const TBuildInfo& Value, const QByteArray& s,
                                          bool& DoDownload) {
    // The notes go below the question, set apart by a blank line, never run into it.
    QString text = LangFormat(StringId::NewerVersionAvailable, VersionToText(Value));
    if (const QString notes = NotesText(s); !notes.isEmpty())
        text += QStringLiteral("\n\n") + notes;
    // Only a Yes asks the checker to download.
    DoDownload = MsgBox(this, text, CheckCaption(), MsgFlags::QuestionYesNo) == MsgAnswer::Yes;
    // std::exchange reads the answer and clears it at the same time. In packaged builds a Yes
    // therefore opens the maker's page and no download starts; a No does nothing.
    if (updatedByPackageManager_ && std::exchange(DoDownload, false))
        WwwLabel2Click();
}

void TAboutForm::QvxCheckVersionNoAvailable() {
    MsgBox(this, LangText(StringId::NoNewerVersion), CheckCaption(), MsgFlags::InformationOk);
}

void TAboutForm::QvxCheckVersionError(quint32 ErrorCode, const QString& ErrorStr) {
    // Shows the checker's text with its numeric code appended.
    MsgBox(this, ErrorStr + QStringLiteral(" Error Code: ") + QString::number(ErrorCode),
           CheckCaption(), MsgFlags::ErrorOk);
}

void TAboutForm::QvxCheckVersionDone() {
    // Beeps whenever the checker reports that it is done.
    QApplication::beep();
}

void ShowAboutDialog(QWidget* owner, QWidget* colourSource) {
    // The form lives on the stack and is destroyed when exec() returns.
    TAboutForm form(owner);
    form.setWindowTitle(PlainText(StringId::About));
    if (colourSource) {
        // The colour source's background and foreground roles replace the cream background and
        // black text.
        form.SetColor(colourSource->palette().color(colourSource->backgroundRole()));
        form.SetFontColor(colourSource->palette().color(colourSource->foregroundRole()));
    }
    form.exec();
}

#include "controls/VxXPForm.h"

#include "base/text/AnsiCodePage.h"
#include "controls/TitleArtwork.h"
#include "controls/WindowSystem.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdlib>

QPoint SnapToScreenEdges(const QRect& bounds, const QRect& workArea, int buffer) {
    QPoint snapped = bounds.topLeft();
    const int right = bounds.x() + bounds.width(), areaRight = workArea.x() + workArea.width();
    const int bottom = bounds.y() + bounds.height(), areaBottom = workArea.y() + workArea.height();
    if (std::abs(bounds.x() - workArea.x()) <= buffer)
        snapped.setX(workArea.x());
    else if (std::abs(right - areaRight) <= buffer)
        snapped.setX(areaRight - bounds.width());
    if (std::abs(bounds.y() - workArea.y()) <= buffer)
        snapped.setY(workArea.y());
    else if (std::abs(bottom - areaBottom) <= buffer)
        snapped.setY(areaBottom - bounds.height());
    return snapped;
}

// --- TSidePanel -------------------------------------------------------------------------------

TSidePanel::TSidePanel(QWidget* owner) : QWidget(owner) {}

void TSidePanel::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TSidePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
}

// --- TXPTitle ---------------------------------------------------------------------------------

TXPTitle::TXPTitle(TVxXPForm* frame, TBarAlign align)
    : QFrame(frame), frame_(frame), align_(align) {
    LoadTitleBitmaps(align == TBarAlign::Bottom);
    titleText_ = "XP Form";
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13); // 10 point on the 96-dpi screens the artwork is drawn for
    font.setBold(true);
    setFont(font);
}

TXPTitle::~TXPTitle() = default;

QString TXPTitle::TitleText() const {
    return FromAnsi(titleText_);
}

void TXPTitle::SetTitleText(const QString& text) {
    titleText_ = ToAnsi(text);
    repaint();
}

void TXPTitle::SetCaptionX(int x) {
    if (x == captionX_)
        return;
    captionX_ = x;
    update();
}

void TXPTitle::SetCaptionY(int y) {
    if (y == captionY_)
        return;
    captionY_ = y;
    update();
}

void TXPTitle::SetFontColor(TColor color) {
    if (color == fontColor_)
        return;
    fontColor_ = color;
    update();
}

void TXPTitle::SetStyleColor(int scheme) {
    if (scheme == styleColor_)
        return;
    styleColor_ = static_cast<TXPFColors>(scheme);
    LoadTitleBitmaps(align_ == TBarAlign::Bottom);
    BuildFrameBitmap();
}

void TXPTitle::LoadTitleBitmaps(bool flip) {
    auto load = [&](TTitleBitmap which, QImage& into) {
        into = LoadTitleBitmap(which);
        if (flip)
            FlipBitmapVertical(into);
        return RecolorBitmap(into, styleColor_);
    };
    load(TTitleBitmap::Left, leftBitmap_);
    load(TTitleBitmap::Right, rightBitmap_);
    frame_->sideColor_ = load(TTitleBitmap::Middle, middleBitmap_);
}

void TXPTitle::BuildFrameBitmap() {
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) {
        frameBitmap_ = QImage();
        update();
        return;
    }
    frameBitmap_ = QImage(w, h, QImage::Format_RGB32);
    frameBitmap_.fill(Qt::black);
    QPainter painter(&frameBitmap_);
    // Plain pixel stretching, as the artwork is drawn pixel by pixel. A bar of 10 pixels or
    // less has no middle to fill; on a bar under 20 pixels the end pieces overlap and the right
    // one, drawn last, wins.
    if (w > 10)
        painter.drawImage(QRect(10, 0, w - 10, h), middleBitmap_);
    painter.drawImage(QRect(0, 0, 10, h), leftBitmap_);
    painter.drawImage(QRect(w - 10, 0, 10, h), rightBitmap_);
    painter.end();
    update();
}

void TXPTitle::AnchorTopRight(QWidget* child, int rightMargin) {
    anchors_.append({child, rightMargin});
    PlaceAnchoredChildren();
}

void TXPTitle::PlaceAnchoredChildren() {
    for (const TAnchor& anchor : anchors_)
        if (anchor.child && anchor.child->parentWidget() == this)
            anchor.child->move(width() - anchor.rightMargin - anchor.child->width(),
                               anchor.child->y());
}

void TXPTitle::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    BuildFrameBitmap();
    PlaceAnchoredChildren();
}

void TXPTitle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!frameBitmap_.isNull())
        painter.drawImage(0, 0, frameBitmap_);
    const QString caption = TitleText();
    if (caption.isEmpty())
        return;
    painter.setFont(font());
    // Absolute: the caption sits at CaptionX from the left in either reading order (the
    // rectangle runs far past the right edge, where a mirrored left would put it).
    const int flags = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextSingleLine;
    // The caption twice: in black 2 pixels down and right as its shadow, then in its colour.
    painter.setPen(Qt::black);
    painter.drawText(QRect(captionX_ + 2, captionY_ + 2, width() + 1000, height() + 1000), flags,
                     caption);
    painter.setPen(ToQColor(fontColor_));
    painter.drawText(QRect(captionX_, captionY_, width() + 1000, height() + 1000), flags, caption);
}

// Dragging relies on Qt's implicit grab: while a button is held, every move reaches this bar,
// wherever the cursor goes.
void TXPTitle::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // Where the program cannot place its window, the windowing system moves it while the
    // button is held.
    if (!PlacesOwnWindows()) {
        if (QWindow* handle = window()->windowHandle())
            handle->startSystemMove();
        return;
    }
    // The bar always has a window: its frame's, or the frame itself when that stands alone.
    movedWindow_ = window();
    dragging_ = true;
    lastCursor_ = event->globalPosition().toPoint();
    unsnapped_ = lastPlaced_ = movedWindow_->pos();
}

void TXPTitle::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !movedWindow_)
        return;
    const QPoint cursor = event->globalPosition().toPoint();
    if (cursor == lastCursor_)
        return;
    // Snapping is applied to where the cursor would have taken the window, so that the window
    // leaves an edge again as soon as the cursor has moved it farther than the buffer. When
    // something else moved the window meanwhile, the drag goes on from where it is.
    if (movedWindow_->pos() != lastPlaced_)
        unsnapped_ = movedWindow_->pos();
    unsnapped_ += cursor - lastCursor_;
    QPoint target = unsnapped_;
    if (frame_->ScreenSnap()) {
        QScreen* screen = QGuiApplication::screenAt(cursor);
        if (!screen)
            screen = movedWindow_->screen();
        if (screen)
            target = SnapToScreenEdges(QRect(unsnapped_, movedWindow_->frameGeometry().size()),
                                       screen->availableGeometry(), frame_->SnapBuffer());
    }
    movedWindow_->move(target);
    lastPlaced_ = movedWindow_->pos();
    lastCursor_ = cursor;
    event->accept();
}

void TXPTitle::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_)
        return;
    dragging_ = false;
    event->accept();
}

// --- TVxXPForm --------------------------------------------------------------------------------

TVxXPForm::TVxXPForm(QWidget* owner) : QFrame(owner) {
    setFrameShape(QFrame::NoFrame);
    titleBar_ = new TXPTitle(this, TXPTitle::TBarAlign::Top);
    bottomBar_ = new TXPTitle(this, TXPTitle::TBarAlign::Bottom);
    leftPanel_ = new TSidePanel(this);
    leftPanel_->SetColor(sideColor_);
    rightPanel_ = new TSidePanel(this);
    rightPanel_->SetColor(sideColor_);
    AdoptParent();
    LayOut();
}

TVxXPForm::~TVxXPForm() = default;

void TVxXPForm::AdoptParent() {
    QWidget* parent = parentWidget();
    if (parent == watchedParent_)
        return;
    if (watchedParent_)
        watchedParent_->removeEventFilter(this);
    watchedParent_ = parent;
    if (!parent)
        return;
    parent->installEventFilter(this);
    // The frame draws the window's title bar, so the window system must not draw another.
    if (parent->isWindow() && !(parent->windowFlags() & Qt::FramelessWindowHint)) {
        const bool shown = parent->isVisible();
        parent->setWindowFlags(parent->windowFlags() | Qt::FramelessWindowHint);
        if (shown)
            parent->show();
    }
    setGeometry(parent->rect());
}

bool TVxXPForm::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        AdoptParent();
    return QFrame::event(event);
}

bool TVxXPForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedParent_ && event->type() == QEvent::Resize)
        setGeometry(watchedParent_->rect()); // the frame fills its parent
    return QFrame::eventFilter(watched, event);
}

void TVxXPForm::Loaded() {
    loaded_ = true;
    if (watchedParent_)
        setGeometry(watchedParent_->rect());
    LayOut();
    // The shape goes to the widget the frame fills: the window itself in the program, a plain
    // holder when frames are shown side by side.
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    if (std::optional<QRegion> region = BuildWindowRegion())
        owner->setMask(region->translated(pos()));
}

void TVxXPForm::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (!loaded_)
        Loaded();
}

void TVxXPForm::LayOut() {
    const int w = width(), h = height();
    const int top = qMin(titleHeight_, h);
    const int bottom = bottomBarEnabled_ ? qMin(bottomTitleHeight_, h - top) : 0;
    titleBar_->setGeometry(0, 0, w, top);
    bottomBar_->setGeometry(0, h - bottom, w, bottom);
    bottomBar_->setVisible(bottomBarEnabled_);
    const int sideHeight = qMax(0, h - top - bottom);
    leftPanel_->setGeometry(0, top, qMin(2, w), sideHeight);
    rightPanel_->setGeometry(qMax(0, w - 2), top, qMin(2, w), sideHeight);
    // A hidden bar hears of its new size only when shown; its picture must fit before that.
    for (TXPTitle* bar : {titleBar_, bottomBar_})
        if (bar->FrameBitmap().size() != bar->size())
            bar->BuildFrameBitmap();
    if (clientPanel_)
        clientPanel_->setGeometry(ClientRect());
}

QRect TVxXPForm::ClientRect() const {
    const int top = qMin(titleHeight_, height());
    const int bottom = bottomBarEnabled_ ? qMin(bottomTitleHeight_, height() - top) : 0;
    return QRect(2, top, qMax(0, width() - 4), qMax(0, height() - top - bottom));
}

void TVxXPForm::SetClientPanel(QWidget* panel) {
    clientPanel_ = panel;
    if (panel) {
        if (panel->parentWidget() != this)
            panel->setParent(this);
        panel->setGeometry(ClientRect());
        panel->show();
    }
}

void TVxXPForm::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOut();
}

void TVxXPForm::DrawFrameShape(QPainter& painter) const {
    // Outlines cover the pixels from 0 to width - 1, as the rectangle's own pixels do.
    const qreal radius = roundWidth_ / 2.0;
    painter.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), radius, radius);
    if (!bottomBarEnabled_)
        painter.drawRect(QRect(0, height() - roundWidth_, width() - 1, roundWidth_ - 1));
}

std::optional<QRegion> TVxXPForm::BuildWindowRegion() const {
    if (width() <= 0 || height() <= 0)
        return std::nullopt;
    QImage scratch(width(), height(), QImage::Format_RGB32);
    scratch.fill(Qt::white);
    QPainter painter(&scratch);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    DrawFrameShape(painter);
    painter.end();
    return RegionFromBitmap(scratch, RgbColor(255, 255, 255));
}

void TVxXPForm::paintEvent(QPaintEvent*) {
    // The bars, side borders and client panel cover all of this but the outline's corners.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(palette().color(QPalette::Window));
    DrawFrameShape(painter);
}

QString TVxXPForm::TitleCaption() const {
    return titleBar_->TitleText();
}

void TVxXPForm::SetTitleCaption(const QString& caption) {
    titleBar_->SetTitleText(caption);
    update();
}

QFont TVxXPForm::TitleFont() const {
    return titleBar_->font();
}

void TVxXPForm::SetTitleFont(const QFont& font) {
    titleBar_->setFont(font);
    update();
}

TColor TVxXPForm::TitleFontColor() const {
    return titleBar_->FontColor();
}

void TVxXPForm::SetTitleFontColor(TColor color) {
    titleBar_->SetFontColor(color);
}

void TVxXPForm::SetTitleHeight(int height) {
    titleHeight_ = qMax(0, height);
    LayOut();
    update();
}

int TVxXPForm::TitleXOffset() const {
    return titleBar_->CaptionX();
}

void TVxXPForm::SetTitleXOffset(int x) {
    titleBar_->SetCaptionX(x);
    LayOut();
    update();
}

int TVxXPForm::TitleYOffset() const {
    return titleBar_->CaptionY();
}

void TVxXPForm::SetTitleYOffset(int y) {
    titleBar_->SetCaptionY(y);
    LayOut();
    update();
}

QString TVxXPForm::BottomTitleCaption() const {
    return bottomBar_->TitleText();
}

void TVxXPForm::SetBottomTitleCaption(const QString& caption) {
    bottomBar_->SetTitleText(caption);
    update();
}

QFont TVxXPForm::BottomTitleFont() const {
    return bottomBar_->font();
}

void TVxXPForm::SetBottomTitleFont(const QFont& font) {
    bottomBar_->setFont(font);
    update();
}

TColor TVxXPForm::BottomTitleFontColor() const {
    return bottomBar_->FontColor();
}

void TVxXPForm::SetBottomTitleFontColor(TColor color) {
    bottomBar_->SetFontColor(color);
}

void TVxXPForm::SetBottomTitleHeight(int height) {
    bottomTitleHeight_ = qMax(0, height);
    LayOut();
    update();
}

int TVxXPForm::BottomTitleXOffset() const {
    return bottomBar_->CaptionX();
}

void TVxXPForm::SetBottomTitleXOffset(int x) {
    bottomBar_->SetCaptionX(x);
}

int TVxXPForm::BottomTitleYOffset() const {
    return bottomBar_->CaptionY();
}

void TVxXPForm::SetBottomTitleYOffset(int y) {
    bottomBar_->SetCaptionY(y);
}

void TVxXPForm::SetBottomBarEnabled(bool enabled) {
    if (enabled == bottomBarEnabled_)
        return;
    bottomBarEnabled_ = enabled;
    LayOut();
    update();
}

void TVxXPForm::SetStyleColor(int scheme) {
    if (scheme == styleColor_)
        return;
    styleColor_ = static_cast<TXPFColors>(scheme);
    // Each bar recolours fresh artwork, so schemes never stack, and reports its colour.
    titleBar_->SetStyleColor(scheme);
    bottomBar_->SetStyleColor(scheme);
    rightPanel_->SetColor(sideColor_);
    leftPanel_->SetColor(sideColor_);
    update();
}

void TVxXPForm::SetRoundWidth(int width) {
    if (width < 0 || width == roundWidth_)
        return;
    roundWidth_ = width;
    LayOut();
    update();
}

#pragma once

#include "controls/StyleColors.h"

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QPointer>
#include <optional>

class TVxXPForm;

// Where a window that is dragged to `bounds` lands when it snaps to the edges of `workArea`:
// each edge of the window within `buffer` pixels of the matching edge of the work area is
// moved onto it (left before right, top before bottom).
QPoint SnapToScreenEdges(const QRect& bounds, const QRect& workArea, int buffer);

// A plain coloured strip: the frame's 2-pixel side borders.
class TSidePanel : public QWidget {
    Q_OBJECT

public:
    explicit TSidePanel(QWidget* owner = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor color_ = 0;
};

// One bar of the frame, at the top or, turned upside down, at the bottom: the recoloured
// title artwork stretched to the bar's size with a caption in a drop-shadowed font on it.
// Pressing any mouse button on a bar and moving the mouse drags the whole window.
class TXPTitle : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString TitleText READ TitleText WRITE SetTitleText)
    Q_PROPERTY(int CaptionX READ CaptionX WRITE SetCaptionX)
    Q_PROPERTY(int CaptionY READ CaptionY WRITE SetCaptionY)
    Q_PROPERTY(int StyleColor READ StyleColor WRITE SetStyleColor)

public:
    enum class TBarAlign { Top, Bottom };

    // The bar belongs to `frame`, which it tells the colour of its artwork (SideColor).
    TXPTitle(TVxXPForm* frame, TBarAlign align);
    ~TXPTitle() override;

    TBarAlign BarAlign() const { return align_; }

    // The caption is an 8-bit (Windows-1252) text; characters it lacks show as "?".
    QString TitleText() const;
    void SetTitleText(const QString& text);
    int CaptionX() const { return captionX_; }
    void SetCaptionX(int x);
    int CaptionY() const { return captionY_; }
    void SetCaptionY(int y);
    // The caption's colour; its font is the bar's font().
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);

    TXPFColors StyleColor() const { return styleColor_; }
    void SetStyleColor(int scheme);

    // Loads fresh copies of the three title bitmaps, turns them upside down when `flip`, and
    // recolours them with the bar's scheme; the middle one's colour becomes the frame's
    // SideColor.
    void LoadTitleBitmaps(bool flip);
    // Composes the bar's picture at its present size.
    void BuildFrameBitmap();
    const QImage& FrameBitmap() const { return frameBitmap_; }

    bool Dragging() const { return dragging_; }

    // Keeps `child` (a child of the bar) `rightMargin` pixels from the bar's right edge
    // whenever the bar changes width, as the caption buttons are.
    void AnchorTopRight(QWidget* child, int rightMargin);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct TAnchor {
        QPointer<QWidget> child;
        int rightMargin;
    };
    void PlaceAnchoredChildren();

    bool dragging_ = false;
    QPoint lastCursor_;
    QImage middleBitmap_;
    QImage leftBitmap_;
    QImage rightBitmap_;
    QImage frameBitmap_;
    QByteArray titleText_;
    int captionX_ = 8;
    int captionY_ = 7;
    QPointer<QWidget> movedWindow_;
    TXPFColors styleColor_ = XPFC1;
    TVxXPForm* frame_;
    TBarAlign align_;
    TColor fontColor_ = 0xFFFFFF;
    // Where the window would be without snapping, and where it was put, during a drag.
    QPoint unsnapped_;
    QPoint lastPlaced_;
    QList<TAnchor> anchors_;
};

// The window's own frame, covering the whole of its parent window: a title bar at the top, a
// mirrored bar at the bottom (BottomBarEnabled), 2-pixel side borders in the scheme's colour,
// and rounded corners cut out of the window with a mask (RoundWidth is the corner ellipse's
// size). Made on a top-level window it makes that window frameless. The window's own controls
// go on a client panel that the frame keeps in ClientRect.
//
// The frame is the window's decoration, so it draws itself whatever Qt style the user chose:
// without it the window would have no title bar at all.
class TVxXPForm : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString TitleCaption READ TitleCaption WRITE SetTitleCaption)
    Q_PROPERTY(QFont TitleFont READ TitleFont WRITE SetTitleFont)
    Q_PROPERTY(int TitleHeight READ TitleHeight WRITE SetTitleHeight)
    Q_PROPERTY(int TitleXOffset READ TitleXOffset WRITE SetTitleXOffset)
    Q_PROPERTY(int TitleYOffset READ TitleYOffset WRITE SetTitleYOffset)
    Q_PROPERTY(QString BottomTitleCaption READ BottomTitleCaption WRITE SetBottomTitleCaption)
    Q_PROPERTY(QFont BottomTitleFont READ BottomTitleFont WRITE SetBottomTitleFont)
    Q_PROPERTY(int BottomTitleHeight READ BottomTitleHeight WRITE SetBottomTitleHeight)
    Q_PROPERTY(int BottomTitleXOffset READ BottomTitleXOffset WRITE SetBottomTitleXOffset)
    Q_PROPERTY(int BottomTitleYOffset READ BottomTitleYOffset WRITE SetBottomTitleYOffset)
    Q_PROPERTY(bool BottomBarEnabled READ BottomBarEnabled WRITE SetBottomBarEnabled)
    Q_PROPERTY(int StyleColor READ StyleColor WRITE SetStyleColor)
    Q_PROPERTY(int RoundWidth READ RoundWidth WRITE SetRoundWidth)
    Q_PROPERTY(bool ScreenSnap READ ScreenSnap WRITE SetScreenSnap)
    Q_PROPERTY(int SnapBuffer READ SnapBuffer WRITE SetSnapBuffer)

public:
    explicit TVxXPForm(QWidget* owner = nullptr);
    ~TVxXPForm() override;

    // Called once the properties are set (the form builder does it, else the first show):
    // cuts the window's rounded outline out of the window with a mask. Later changes of
    // RoundWidth or of the bottom bar change the frame's painting, not the window's shape.
    void Loaded();

    TXPTitle* TitleBar() const { return titleBar_; }
    TXPTitle* BottomBar() const { return bottomBar_; }

    QString TitleCaption() const;
    void SetTitleCaption(const QString& caption);
    QFont TitleFont() const;
    void SetTitleFont(const QFont& font);
    TColor TitleFontColor() const;
    void SetTitleFontColor(TColor color);
    int TitleHeight() const { return titleHeight_; }
    void SetTitleHeight(int height);
    int TitleXOffset() const;
    void SetTitleXOffset(int x);
    int TitleYOffset() const;
    void SetTitleYOffset(int y);

    QString BottomTitleCaption() const;
    void SetBottomTitleCaption(const QString& caption);
    QFont BottomTitleFont() const;
    void SetBottomTitleFont(const QFont& font);
    TColor BottomTitleFontColor() const;
    void SetBottomTitleFontColor(TColor color);
    int BottomTitleHeight() const { return bottomTitleHeight_; }
    void SetBottomTitleHeight(int height);
    int BottomTitleXOffset() const;
    void SetBottomTitleXOffset(int x);
    int BottomTitleYOffset() const;
    void SetBottomTitleYOffset(int y);
    bool BottomBarEnabled() const { return bottomBarEnabled_; }
    void SetBottomBarEnabled(bool enabled);

    TXPFColors StyleColor() const { return styleColor_; }
    // Recolours both bars from fresh artwork and the side borders; nothing when unchanged.
    void SetStyleColor(int scheme);
    // The representative colour of the present scheme, as the side borders show it.
    TColor SideColor() const { return sideColor_; }

    int RoundWidth() const { return roundWidth_; }
    void SetRoundWidth(int width);

    // Whether a window dragged by a bar snaps to the edges of its screen's work area when it
    // comes within SnapBuffer pixels of them. Off by default; the main window asks for 15.
    bool ScreenSnap() const { return screenSnap_; }
    void SetScreenSnap(bool snap) { screenSnap_ = snap; }
    int SnapBuffer() const { return snapBuffer_; }
    void SetSnapBuffer(int buffer) { snapBuffer_ = qMax(0, buffer); }

    // The panel that holds the window's controls; the frame keeps it in ClientRect.
    QWidget* ClientPanel() const { return clientPanel_; }
    void SetClientPanel(QWidget* panel);
    // What the bars and side borders leave free.
    QRect ClientRect() const;

    // The frame's outline: a rounded rectangle over the whole frame with RoundWidth x
    // RoundWidth corner ellipses, its bottom corners square without the bottom bar; drawn with
    // the painter's pen and brush.
    void DrawFrameShape(QPainter& painter) const;
    // The outline as a region, none for a frame of no size.
    std::optional<QRegion> BuildWindowRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TXPTitle;
    void AdoptParent();
    void LayOut();

    int roundWidth_ = 20;
    TXPTitle* titleBar_ = nullptr;
    TXPTitle* bottomBar_ = nullptr;
    TSidePanel* leftPanel_ = nullptr;
    TSidePanel* rightPanel_ = nullptr;
    TXPFColors styleColor_ = XPFC1;
    TColor sideColor_ = 0;
    int titleHeight_ = 32;
    int bottomTitleHeight_ = 32;
    bool bottomBarEnabled_ = true;
    bool screenSnap_ = false;
    int snapBuffer_ = 10;
    bool loaded_ = false;
    QPointer<QWidget> clientPanel_;
    QPointer<QWidget> watchedParent_;
};

#pragma once

#include "controls/SkinnedControl.h"
#include "controls/StyleColors.h"

#include <QComboBox>
#include <functional>

class QListView;
class QPainter;

// A combo box that, without a user-chosen Qt style, is flat like TVXEdit (a one-pixel border
// in ColorInBorder while hot or focused, ColorOutBorder otherwise) with a flat drop-down
// button and an arrow of its own. Lists can be drawn item by item through OnDrawItem.
class TVXComboBox : public TVXSkinnedControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(quint32 ColorInBorder READ ColorInBorder WRITE SetColorInBorder)
    Q_PROPERTY(quint32 ColorOutBorder READ ColorOutBorder WRITE SetColorOutBorder)
    Q_PROPERTY(quint32 Color READ Color WRITE SetColor)
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)

public:
    // How the list is shown and whether the text can be typed. csSimple keeps the list open
    // under the edit field; the owner-draw kinds draw every item through OnDrawItem.
    enum TComboBoxStyle {
        csDropDown,
        csSimple,
        csDropDownList,
        csOwnerDrawFixed,
        csOwnerDrawVariable
    };

    enum TOwnerDrawFlag {
        odSelected = 0x1,
        odDisabled = 0x2,
        odFocused = 0x4,
        odComboBoxEdit = 0x8, // the item shown in the closed control, not in the list
    };
    Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawFlag)

    // Draws item `index` into `rect`. The canvas comes prepared with the control's font, its
    // colour (or the highlight when selected) as brush and the matching text colour as pen.
    using TDrawItemEvent = std::function<void(TVXComboBox& sender, QPainter& canvas, int index,
                                              const QRect& rect, TOwnerDrawState state)>;
    // csOwnerDrawVariable: the height of item `index`, preset to ItemHeight.
    using TMeasureItemEvent = std::function<void(TVXComboBox& sender, int index, int& height)>;

    static constexpr TColor DefaultColorInBorder = 0xF0CAA6;    // RGB(166, 202, 240)
    static constexpr TColor DefaultColorOutBorder = 0x808080;   // RGB(128, 128, 128)
    static constexpr TColor DefaultColor = SystemColorFlag | 5; // the window colour
    static constexpr int DefaultItemHeight = 16;

    explicit TVXComboBox(QWidget* parent = nullptr);
    ~TVXComboBox() override;

    // Starts as csDropDownList, like a plain QComboBox; every list of the program is a pick list.
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    bool IsOwnerDraw() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }

    TColor ColorInBorder() const { return colorInBorder_; }
    void SetColorInBorder(TColor color);
    TColor ColorOutBorder() const { return colorOutBorder_; }
    void SetColorOutBorder(TColor color);
    // The fill of the field and of the frame just inside the border.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    bool Themed() const { return themed_; }
    void SetThemed(bool themed);

    bool DroppedDown() const;

    // Where the drop-down button and the current item are drawn; no button in csSimple.
    QRect ButtonRect() const;
    QRect EditFieldRect() const;
    // csSimple: the list that stays open under the edit field.
    QListView* SimpleList() const { return simpleList_; }

    void showPopup() override;
    void hidePopup() override;

    // The user picked an item or edited the text; not raised for changes made by code.
    TNotifyEvent OnChange;
    // The list is about to open.
    TNotifyEvent OnDropDown;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

protected:
    void ApplyLanguageSet(const TLanguageSet& set) override;
    // Repaints the closed control, unless the Qt style draws it.
    void InvalidateLook() override;

    // The list is opening: raises OnDropDown.
    virtual void DropDown();
    // One item, in the list or in the closed control.
    virtual void DrawItem(QPainter& canvas, int index, const QRect& rect, TOwnerDrawState state);
    int ItemHeightOf(int index);
    // The flat frames, button and arrow; only without a Qt style.
    void PaintBorder(QPainter& painter);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    friend class TComboItemDelegate;

    int SimpleEditHeight() const;
    void PlaceSimpleList();
    void PaintFlatButton(QPainter& painter, const QRect& button, bool pushed) const;
    void PaintArrow(QPainter& painter, const QRect& button, bool droppedDown) const;
    void PaintCurrentItem(QPainter& painter, const QRect& field);
    void PaintThemed();
    void RaiseChange();
    QColor FieldColor() const;

    bool themed_;
    TComboBoxStyle style_ = csDropDownList;
    TColor colorInBorder_ = DefaultColorInBorder;
    TColor colorOutBorder_ = DefaultColorOutBorder;
    TColor color_ = DefaultColor;
    int itemHeight_ = DefaultItemHeight;
    QListView* simpleList_ = nullptr;
    QWidget* watchedPopup_ = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TVXComboBox::TOwnerDrawState)

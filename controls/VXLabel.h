#pragma once

#include "controls/SkinnedControl.h"

#include <QLabel>
#include <functional>

// A label that can change its font style while the mouse is over it (a link such as "More
// options") and can show a path shortened with "..." to fit its width, keeping the whole path
// in FileName.
class TVXLabel : public TVXSkinnedControl<QLabel> {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool AutoHover READ AutoHover WRITE SetAutoHover)

public:
    enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)

    explicit TVXLabel(QWidget* parent = nullptr);
    ~TVXLabel() override;

    // The whole path; the caption shows it shortened to the width the label has when the
    // path is set.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name);

    bool AutoHover() const { return autoHover_; }
    void SetAutoHover(bool autoHover) { autoHover_ = autoHover; }
    // The font style shown while the mouse is over the label (with AutoHover).
    TFontStyles HoverFontStyle() const { return hoverFontStyle_; }
    void SetHoverFontStyle(TFontStyles style) { hoverFontStyle_ = style; }

    // `path` as it fits the label's width in its font.
    QString ShortenPath(const QString& path) const;
    // The shortening itself: directories are replaced from the front by ".../" until `fits`
    // accepts the result or only the last name is left (which is then returned even when it
    // does not fit).
    static QString ShortenPathToFit(const QString& path,
                                    const std::function<bool(const QString&)>& fits);

    static TFontStyles StyleOf(const QFont& font);
    static void ApplyStyle(QFont& font, TFontStyles style);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    void ApplyLanguageSet(const TLanguageSet& set) override;
    // A label has no pressed look; the mouse over it changes the font instead (AutoHover).
    void InvalidateLook() override {}
    void HotChanged() override;

    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // With the focus, Space and Return click a label that answers clicks (a link).
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString fileName_;
    bool autoHover_ = false;
    TFontStyles hoverFontStyle_;
    TFontStyles savedFontStyle_;
    bool hoverStyleShown_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TVXLabel::TFontStyles)

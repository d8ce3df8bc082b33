#pragma once

#include "controls/NotifyEvent.h"
#include "i18n/LanguageSet.h"

#include <QLabel>
#include <functional>

// A label that can change its font style while the mouse is over it (a link such as "More
// options") and can show a path shortened with "..." to fit its width, keeping the whole path
// in FileName.
class TVXLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool AutoHover READ AutoHover WRITE SetAutoHover)

public:
    enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
    Q_DECLARE_FLAGS(TFontStyles, TFontStyle)

    explicit TVXLabel(QWidget* parent = nullptr);
    ~TVXLabel() override;

    // Runs once the form has set the properties (else at the first show): applies the
    // language set.
    virtual void Loaded();

    // The whole path; the caption shows it shortened to the width the label has when the
    // path is set.
    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name);

    bool AutoHover() const { return autoHover_; }
    void SetAutoHover(bool autoHover) { autoHover_ = autoHover; }
    // The font style shown while the mouse is over the label (with AutoHover).
    TFontStyles HoverFontStyle() const { return hoverFontStyle_; }
    void SetHoverFontStyle(TFontStyles style) { hoverFontStyle_ = style; }

    TLanguageSet& LanguageSet() { return languageSet_; }
    const TLanguageSet& LanguageSet() const { return languageSet_; }
    // Copies the other set's texts; the label keeps its own set.
    void SetLanguageSet(const TLanguageSet& other);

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
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // With the focus, Space and Return click a label that answers clicks (a link).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyLanguageSet(const TLanguageSet& set);

    QString fileName_;
    bool loaded_ = false;
    bool autoHover_ = false;
    TFontStyles hoverFontStyle_;
    TFontStyles savedFontStyle_;
    bool hoverStyleShown_ = false;
    bool pressed_ = false;
    TLanguageSet languageSet_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TVXLabel::TFontStyles)

#include "controls/VXLabel.h"

#include "base/text/AnsiCodePage.h"
#include "controls/KeyboardAccess.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
const QString Ellipsis = QStringLiteral(".../");

// Drops the first directory of `dir` ("/a/b/" -> "/.../b/", ".../b/" -> ""), keeping a
// leading "/" through the cuts; the ".../" left by an earlier cut goes with it.
void CutFirstDirectory(QString& dir) {
    if (dir == u'/') {
        dir.clear();
        return;
    }
    const bool rooted = dir.startsWith(u'/');
    if (rooted)
        dir.remove(0, 1);
    // Only the marker itself: hidden directories (".config/") are names like any other.
    if (dir.startsWith(Ellipsis))
        dir.remove(0, Ellipsis.size());
    const qsizetype slash = dir.indexOf(u'/');
    dir = slash >= 0 ? Ellipsis + dir.mid(slash + 1) : QString();
    if (rooted)
        dir.prepend(u'/');
}
} // namespace

TVXLabel::TVXLabel(QWidget* parent) : TVXSkinnedControl(parent) {
    // Paths and captions are shown as they are, never taken for markup.
    setTextFormat(Qt::PlainText);
    hoverFontStyle_ = StyleOf(font());
}

TVXLabel::~TVXLabel() = default;

void TVXLabel::SetFileName(const QString& name) {
    if (name == fileName_)
        return;
    fileName_ = name;
    setText(ShortenPath(fileName_));
}

QString TVXLabel::ShortenPath(const QString& path) const {
    const QFontMetrics metrics(font());
    const int available = contentsRect().width() - 2 * margin();
    return ShortenPathToFit(path, [&](const QString& candidate) {
        return metrics.horizontalAdvance(candidate) <= available;
    });
}

// Linux paths have no drive part, so the steps work on the directory alone: "/a/b/c/f" gives
// "/.../b/c/f", "/.../c/f", "/.../f", ".../f" and "f". A directory path (ending with "/")
// keeps its last directory as the name, so a narrow label still says which folder it is.
QString TVXLabel::ShortenPathToFit(const QString& path,
                                   const std::function<bool(const QString&)>& fits) {
    const qsizetype searchFrom = path.endsWith(u'/') ? path.size() - 2 : path.size() - 1;
    const qsizetype lastSlash = searchFrom >= 0 ? path.lastIndexOf(u'/', searchFrom) : -1;
    QString dir = path.left(lastSlash + 1);
    const QString name = path.mid(lastSlash + 1);
    QString result = path;
    while (!dir.isEmpty() && !fits(result)) {
        if (dir == u"/.../")
            dir = Ellipsis;
        else
            CutFirstDirectory(dir);
        result = dir + name;
    }
    return result;
}

TVXLabel::TFontStyles TVXLabel::StyleOf(const QFont& font) {
    TFontStyles style;
    style.setFlag(fsBold, font.bold());
    style.setFlag(fsItalic, font.italic());
    style.setFlag(fsUnderline, font.underline());
    style.setFlag(fsStrikeOut, font.strikeOut());
    return style;
}

void TVXLabel::ApplyStyle(QFont& font, TFontStyles style) {
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
}

void TVXLabel::ApplyLanguageSet(const TLanguageSet& set) {
    setText(FromAnsi(set.ActiveCaption()));
    setToolTip(FromAnsi(set.ActiveHint()));
}

void TVXLabel::HotChanged() {
    if (!autoHover_)
        return;
    if (IsHot()) {
        savedFontStyle_ = StyleOf(font());
        hoverStyleShown_ = true;
        QFont hovering = font();
        ApplyStyle(hovering, hoverFontStyle_);
        setFont(hovering);
        return;
    }
    // Only a style that was taken on entering is given back: AutoHover switched on while the
    // mouse was over the label must not impose a style never remembered.
    if (!hoverStyleShown_)
        return;
    hoverStyleShown_ = false;
    QFont left = font();
    ApplyStyle(left, savedFontStyle_);
    setFont(left);
}

void TVXLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = IsPressed();
    TVXSkinnedControl::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !wasPressed)
        return;
    // A click is a press and release on the label.
    if (rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
}

void TVXLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TVXLabel::keyPressEvent(QKeyEvent* event) {
    if (OnClick && IsPressKey(event)) {
        OnClick(this);
        return;
    }
    QLabel::keyPressEvent(event);
}

#pragma once

#include "update/BuildInfo.h"

#include <QDialog>

class QFrame;
class QLabel;
class TVXBtn;
class TVXCheckVersion;
class TVXCreditsScroller;
class TVXLabel;

// The about dialog: the banner, the running version, the maker's web address as a link, the
// translators' credits scrolling in a box, a button that closes it and one that checks the
// maker's server for a newer version (message boxes tell the outcome; a wanted setup file is
// saved with a progress dialog and a beep says when it is complete).
class TAboutForm : public QDialog {
public:
    // The result of CloseBtn.
    static constexpr int CloseResult = 3;

    explicit TAboutForm(QWidget* owner = nullptr);
    ~TAboutForm() override;

    // The colour of the dialog and its panels, and of its plain text.
    void SetColor(const QColor& color);
    void SetFontColor(const QColor& color);

    // The credits, line by line.
    static QStringList CreditsText();
    // The maker's web address that WwwLabel2 opens, and the same without its scheme as the
    // label shows it.
    static QString MakerUrl();
    static QString MakerAddressText();

    // Whether the package manager keeps the program up to date (a build with
    // TESSALOOM_PACKAGED): Yes to a newer version then opens the maker's page instead of
    // downloading the setup file, which is meant for another system anyway.
    bool UpdatedByPackageManager() const { return updatedByPackageManager_; }
    void SetUpdatedByPackageManager(bool packaged) { updatedByPackageManager_ = packaged; }

    QWidget* BottomPanel;
    TVXBtn* CloseBtn;
    TVXBtn* ChkVersionBtn;
    QFrame* MainClientPanel;
    QWidget* ClientPanel;
    QLabel* QvxImage;
    QWidget* QvxPanel;
    QLabel* VersionLabel1;
    QLabel* VersionLabel2;
    QLabel* WwwLabel1;
    TVXLabel* WwwLabel2;
    TVXCreditsScroller* CreditsScroller;
    TVXCheckVersion* QvxCheckVersion;

    void FormCreate();
    void FormShow();
    void FormClose();
    void WwwLabel2Click();
    void ScrollPanel2MouseDown();
    void ScrollPanel2MouseUp();
    void CloseBtnClick();
    void ChkVersionBtnClick();
    void QvxCheckVersionAvailable(const TBuildInfo& Value, const QByteArray& s, bool& DoDownload);
    void QvxCheckVersionNoAvailable();
    void QvxCheckVersionError(quint32 ErrorCode, const QString& ErrorStr);
    void QvxCheckVersionDone();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildComponents();
    void FitVersionLine();
    // The caption of the check's message boxes: the check button's text without "&".
    QString CheckCaption() const;

    bool updatedByPackageManager_;
};

// What the main window's InfoBtnClick does: opens the about dialog modally over `owner`, with
// the title "About..." of the current language (without "&") and, when `colourSource` is
// given, its window and text colours; the dialog is gone when this returns.
void ShowAboutDialog(QWidget* owner, QWidget* colourSource = nullptr);

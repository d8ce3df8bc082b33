#pragma once

#include <QDialog>

class QTextBrowser;

// The program's own help window: the help pages in a text browser, links between topics
// followed in place (Alt+Left goes back), links to the web handed to the user's browser. One
// window serves every request and belongs to no other window, so it stays open beside the
// main window; it closes, and goes, with Escape, its close box or the end of the program.
class THelpForm : public QDialog {
    Q_OBJECT
public:
    // Shows the help page at `path` in the help window, opened when needed, and brings the
    // window to the front, usable even while a modal dialog is open.
    static THelpForm* ShowPage(const QString& path);
    // The help window while it is open, else null.
    static THelpForm* Current();

    QTextBrowser* Browser;

private:
    THelpForm();
};

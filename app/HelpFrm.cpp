#include "app/HelpFrm.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {
QPointer<THelpForm> current;

// The page's own style sheet uses more than the text browser reads; these keep its look.
const QString kPageStyle = QStringLiteral("body { background-color: #fffbf0; color: #1b2233; }"
                                          "h1, h2, h3 { color: #0049e7; }"
                                          "code { background-color: #eaf1fe; }"
                                          "a { color: #0045de; }"
                                          "th { background-color: #eaf1fe; }"
                                          "td, th { padding: 2px 8px 2px 0; }");
} // namespace

THelpForm::THelpForm()
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Help left open does not keep the program running once the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(true);
    Browser->document()->setDefaultStyleSheet(kPageStyle);
    Browser->document()->setDocumentMargin(14);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser);
    connect(Browser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(Browser->documentTitle()); });
    const QRect available = QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry()
                                : QRect(0, 0, 800, 700);
    resize(qMin(760, available.width() * 9 / 10), qMin(640, available.height() * 9 / 10));
    // Placed by the program, so that a window manager does not centre it over a dialog it
    // belongs to and push its title bar off the screen.
    move(available.center() - rect().center());
    // A window without an owner outlives the event loop unless it is closed first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);
}

THelpForm* THelpForm::ShowPage(const QString& path) {
    if (!current)
        current = new THelpForm;
    THelpForm* form = current;
    form->Browser->setSource(QUrl::fromLocalFile(path));
    // A modal dialog (the options) blocks every window but its own; the help window, as one
    // of its transients, stays usable beside it.
    QWidget* modal = QApplication::activeModalWidget();
    form->winId();
    if (form->windowHandle())
        form->windowHandle()->setTransientParent(modal && modal != form ? modal->windowHandle()
                                                                        : nullptr);
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

THelpForm* THelpForm::Current() {
    return current;
}

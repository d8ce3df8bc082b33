#include "controls/CaptionButtons.h"
#include "controls/TitleArtwork.h"
#include "controls/VXImageList.h"
#include "controls/VxFadeForm.h"
#include "controls/VxImage.h"
#include "controls/VxXPForm.h"
#include "tests/support/PaintCounter.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <functional>
#include <memory>

namespace {
QRgb Rgb(TColor color) {
    return qRgb(RedOf(color), GreenOf(color), BlueOf(color));
}
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) | 0xFF000000;
}

// The main window's frame as the program sets it up: 312 x 387, both bars 27 pixels high, the
// product name on top and the sponsor line below, the close and minimise buttons on the title
// bar, a client panel in the user's background colour.
struct TDemoWindow {
    QWidget window;
    TVxXPForm* frame;
    QWidget* client;
    TVXImageList* captionImages;
    TVxImage* closeBtn;
    TVxImage* miniBtn;

    TDemoWindow() {
        window.resize(312, 387);
        frame = new TVxXPForm(&window);
        QFont titleFont(QStringLiteral("Tahoma"));
        titleFont.setPixelSize(13);
        titleFont.setBold(true);
        frame->SetTitleCaption(QStringLiteral("Tessaloom"));
        frame->SetTitleFont(titleFont);
        frame->SetTitleHeight(27);
        frame->SetTitleXOffset(10);
        frame->SetTitleYOffset(4);
        QFont bottomFont(QStringLiteral("Tahoma"));
        bottomFont.setPixelSize(11);
        frame->SetBottomTitleCaption(QStringLiteral("tessaloom.example"));
        frame->SetBottomTitleFont(bottomFont);
        frame->SetBottomTitleHeight(27);
        frame->SetBottomTitleXOffset(10);
        frame->SetBottomTitleYOffset(6);
        frame->SetRoundWidth(20);
        frame->SetScreenSnap(true);
        frame->SetSnapBuffer(15);
        client = new QWidget;
        client->setAutoFillBackground(true);
        client->setPalette(QPalette(QColor(255, 251, 240)));
        frame->SetClientPanel(client);

        captionImages = NewCaptionButtonImageList(&window);
        closeBtn = new TVxImage(frame->TitleBar());
        closeBtn->move(280, 5);
        WireCaptionButton(*closeBtn, captionImages, CloseNormalImage);
        frame->TitleBar()->AnchorTopRight(closeBtn, 312 - 280 - 18);
        miniBtn = new TVxImage(frame->TitleBar());
        miniBtn->move(258, 5);
        WireCaptionButton(*miniBtn, captionImages, MinimizeNormalImage);
        frame->TitleBar()->AnchorTopRight(miniBtn, 312 - 258 - 18);
        closeBtn->OnClick = [this](QObject*) { window.close(); };
        miniBtn->OnClick = [this](QObject*) { window.showMinimized(); };
    }

    bool Show(QPoint at) {
        window.move(at);
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

void SendMouse(QWidget* target, QEvent::Type type, QPoint global,
               Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, target->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The bounding box of the caption's pixels drawn fully in one colour.
QRect PixelsWhere(const QImage& image, const std::function<bool(QRgb)>& test) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}
bool IsWhite(QRgb p) {
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}
bool IsBlack(QRgb p) {
    return qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10;
}

// Runs xdotool with `arguments` while the event loop goes on, so the window sees every step.
bool RunXdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 10000)
        QTest::qWait(20);
    QTest::qWait(100);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QStringList DragArguments(QPoint from, QPoint to) {
    const QPoint half = from + (to - from) / 2;
    auto point = [](QPoint p) {
        return QStringList{QStringLiteral("mousemove"), QString::number(p.x()),
                           QString::number(p.y())};
    };
    return point(from) + QStringList{"sleep", "0.2", "mousedown", "1", "sleep", "0.2"} +
           point(half) + QStringList{"sleep", "0.2"} + point(to) +
           QStringList{"sleep", "0.2", "mouseup", "1"};
}
} // namespace

class TestFrame : public QObject {
    Q_OBJECT
private slots:
    // The offscreen platform cannot shape windows and says so for every window the frame
    // masks; the mask is still kept on the widget, which is what the tests read.
    void initTestCase() {
        static QtMessageHandler testLog = nullptr;
        testLog = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                if (message != QLatin1String("This plugin does not support setting window masks"))
                    testLog(type, context, message);
            });
    }

    // Each scheme colours both bars' middle row and the side borders in its representative
    // colour, the centre of the recoloured artwork.
    void schemeColours_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<uint>("colour");
        const uint colours[XPFColorCount] = {
            0xE74900, 0xE70000, 0xE70049, 0x490000, 0x494900, 0x004900, 0x004949, 0x490049,
            0x000049, 0xE7E700, 0x00E749, 0x00E7E7, 0x0049E7, 0x4900E7, 0x0000E7, 0xE700E7};
        for (int scheme = 0; scheme < XPFColorCount; ++scheme)
            QTest::addRow("XPFC%d", scheme + 1) << scheme << colours[scheme];
    }
    void schemeColours() {
        QFETCH(int, scheme);
        QFETCH(uint, colour);
        TDemoWindow demo;
        QVERIFY(demo.Show(QPoint(50, 50)));
        demo.frame->SetStyleColor(XPFC10); // so that every row, XPFC1 too, is a change
        demo.frame->SetStyleColor(scheme);
        QCOMPARE(demo.frame->StyleColor(), scheme);
        QCOMPARE(demo.frame->SideColor(), TColor(colour));
        const QImage shot = demo.frame->grab().toImage();
        const QRgb expected = Rgb(colour);
        for (int x : {0, 1, 310, 311})
            QCOMPARE(At(shot, x, 200), expected);
        QCOMPARE(At(shot, 200, 13), expected);       // title bar, middle row
        QCOMPARE(At(shot, 200, 360 + 13), expected); // bottom bar, middle row
    }

    // Schemes applied one after another never stack: back at XPFC1 the bars are exactly as
    // they were made.
    void schemesRecolourFreshArtwork() {
        TDemoWindow demo;
        const QImage original = demo.frame->TitleBar()->FrameBitmap();
        QVERIFY(!original.isNull());
        demo.frame->SetStyleColor(XPFC15);
        QCOMPARE(demo.frame->SideColor(), RgbColor(231, 0, 0));
        QCOMPARE(At(demo.frame->grab().toImage(), 0, 100), qRgb(231, 0, 0));
        for (int scheme : {XPFC4, XPFC11, XPFC16, XPFC9})
            demo.frame->SetStyleColor(scheme);
        demo.frame->SetStyleColor(XPFC1);
        QCOMPARE(demo.frame->SideColor(), RgbColor(0, 73, 231));
        QCOMPARE(At(demo.frame->grab().toImage(), 311, 100), qRgb(0, 73, 231));
        QCOMPARE(demo.frame->TitleBar()->FrameBitmap(), original);
    }

    // Setting the scheme in force changes nothing and repaints nothing.
    void sameSchemeDoesNothing() {
        TDemoWindow demo;
        QVERIFY(demo.Show(QPoint(50, 50)));
        demo.frame->SetStyleColor(XPFC6);
        QTest::qWait(50);
        TPaintCounter counter;
        const QList<QWidget*> watched = demo.frame->findChildren<QWidget*>() << demo.frame;
        for (QWidget* widget : watched)
            widget->installEventFilter(&counter);
        const QImage before = demo.frame->TitleBar()->FrameBitmap();
        demo.frame->SetStyleColor(XPFC6);
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
        QCOMPARE(demo.frame->TitleBar()->FrameBitmap(), before);
        demo.frame->SetStyleColor(XPFC7);
        QTRY_VERIFY(counter.paints > 0);
    }

    // The window's mask rounds all four corners with a 20 x 20 ellipse, or only the top two
    // without the bottom bar; changes after the window is shown leave the shape alone.
    void roundedCorners_data() {
        QTest::addColumn<bool>("bottomBar");
        QTest::newRow("with bottom bar") << true;
        QTest::newRow("without bottom bar") << false;
    }
    void roundedCorners() {
        QFETCH(bool, bottomBar);
        TDemoWindow demo;
        demo.frame->SetBottomBarEnabled(bottomBar);
        QVERIFY(demo.Show(QPoint(50, 50)));
        const QRegion mask = demo.window.mask();
        QCOMPARE(mask.boundingRect(), QRect(0, 0, 312, 387));
        // Cut off: the corner pixels and the diagonal out to the ellipse (radius 10).
        for (QPoint p : {QPoint(0, 0), QPoint(2, 2), QPoint(1, 3), QPoint(311, 0), QPoint(309, 2),
                         QPoint(306, 0)})
            QVERIFY2(!mask.contains(p),
                     qPrintable(QStringLiteral("%1,%2 is shown").arg(p.x()).arg(p.y())));
        for (QPoint p : {QPoint(0, 386), QPoint(2, 384), QPoint(311, 386), QPoint(309, 384)})
            QCOMPARE(mask.contains(p), !bottomBar);
        // Kept: inside the ellipses and along the edges between them.
        for (QPoint p :
             {QPoint(5, 5), QPoint(306, 5), QPoint(10, 0), QPoint(0, 10), QPoint(156, 0),
              QPoint(0, 193), QPoint(311, 193), QPoint(156, 386), QPoint(5, 381), QPoint(306, 381)})
            QVERIFY2(mask.contains(p),
                     qPrintable(QStringLiteral("%1,%2 is cut").arg(p.x()).arg(p.y())));
        demo.frame->SetBottomBarEnabled(!bottomBar);
        demo.frame->SetRoundWidth(40);
        QCOMPARE(demo.window.mask(), mask);
        QVERIFY(demo.window.windowFlags() & Qt::FramelessWindowHint);
    }

    // The bottom bar is the title bar upside down, and its middle row, so the side colour, is
    // the same.
    void bottomBarIsTitleBarFlipped_data() {
        QTest::addColumn<int>("scheme");
        QTest::newRow("XPFC1") << int(XPFC1);
        QTest::newRow("XPFC7") << int(XPFC7);
    }
    void bottomBarIsTitleBarFlipped() {
        QFETCH(int, scheme);
        TDemoWindow demo;
        demo.frame->SetStyleColor(scheme);
        const QImage top = demo.frame->TitleBar()->FrameBitmap();
        const QImage bottom = demo.frame->BottomBar()->FrameBitmap();
        QCOMPARE(top.size(), QSize(312, 27));
        QCOMPARE(bottom, top.mirrored(false, true));
        QVERIFY(top != bottom);
        QCOMPARE(At(top, 156, 13), Rgb(demo.frame->SideColor()));
        QCOMPARE(At(bottom, 156, 13), Rgb(demo.frame->SideColor()));
        // The ends are the darker end pieces, stretched to 10 pixels.
        QImage left = LoadTitleBitmap(TTitleBitmap::Left);
        RecolorBitmap(left, scheme);
        QCOMPARE(At(top, 0, 5), At(left, 0, 5));
        QCOMPARE(At(top, 1, 5), At(left, 0, 5));
        QCOMPARE(At(top, 2, 5), At(left, 1, 5));
    }

    // The caption is drawn twice: in black 2 pixels down and right, then in its colour, at the
    // caption offsets.
    void captionHasDropShadow() {
        TDemoWindow demo;
        TXPTitle* bar = demo.frame->TitleBar();
        demo.frame->SetTitleCaption(QString());
        // Left of the caption buttons; the artwork itself has no black.
        auto shoot = [bar] { return bar->grab().toImage().copy(0, 0, 250, 27); };
        QVERIFY(!PixelsWhere(shoot(), IsBlack).isValid());
        demo.frame->SetTitleCaption(QStringLiteral("Tessaloom"));
        QImage shot = shoot();
        const QRect text = PixelsWhere(shot, IsWhite);
        const QRect shadow = PixelsWhere(shot, IsBlack);
        QVERIFY(text.isValid() && shadow.isValid());
        QVERIFY(text.left() >= 10 && text.top() >= 4);
        QCOMPARE(shadow.right(), text.right() + 2);
        QCOMPARE(shadow.bottom(), text.bottom() + 2);
        QVERIFY(shadow.left() >= text.left() + 2 && shadow.top() >= text.top() + 2);

        demo.frame->SetTitleXOffset(30);
        demo.frame->SetTitleYOffset(6);
        shot = shoot();
        QCOMPARE(PixelsWhere(shot, IsWhite), text.translated(20, 2));
        QCOMPARE(PixelsWhere(shot, IsBlack), shadow.translated(20, 2));

        // Characters outside the 8-bit code page become "?".
        demo.frame->SetTitleCaption(QStringLiteral("Ünïcode \u4E2D"));
        QCOMPARE(demo.frame->TitleCaption(), QStringLiteral("Ünïcode ?"));
    }

    // On a bar narrower than 20 pixels the end pieces overlap and the right one wins.
    void narrowBarEndsOverlap() {
        TVxXPForm frame;
        frame.SetTitleHeight(27);
        frame.resize(12, 100);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        const QImage bar = frame.TitleBar()->FrameBitmap();
        QCOMPARE(bar.size(), QSize(12, 27));
        const QImage right = LoadTitleBitmap(TTitleBitmap::Right);
        const QImage left = LoadTitleBitmap(TTitleBitmap::Left);
        QVERIFY(At(right, 0, 13) != At(left, 1, 13));
        QCOMPARE(At(bar, 2, 13), At(right, 0, 13)); // would be the left piece's column 1
        QCOMPARE(At(bar, 11, 13), At(right, 4, 13));
        QCOMPARE(At(bar, 0, 13), At(left, 0, 13));
        frame.resize(4, 100); // too narrow for any middle: still drawn, nothing breaks
        QTRY_COMPARE(frame.TitleBar()->FrameBitmap().size(), QSize(4, 27));
    }

    // The frame fills its window and leaves 308 x 333 at (2, 27) to the client panel.
    void clientArea() {
        TDemoWindow demo;
        QVERIFY(demo.Show(QPoint(50, 50)));
        QCOMPARE(demo.frame->geometry(), QRect(0, 0, 312, 387));
        QCOMPARE(demo.frame->ClientRect(), QRect(2, 27, 308, 333));
        QCOMPARE(demo.client->geometry(), QRect(2, 27, 308, 333));
        QCOMPARE(demo.frame->BottomBar()->geometry(), QRect(0, 360, 312, 27));
        demo.frame->SetBottomBarEnabled(false);
        QCOMPARE(demo.client->geometry(), QRect(2, 27, 308, 360));
        QVERIFY(!demo.frame->BottomBar()->isVisible());
        demo.window.resize(400, 387);
        QTRY_COMPARE(demo.frame->width(), 400);
        QCOMPARE(demo.closeBtn->geometry(), QRect(368, 5, 18, 18));
        QCOMPARE(demo.miniBtn->geometry(), QRect(346, 5, 18, 18));
    }

    // Dragging either bar moves the window by the cursor's way; a move that leaves the cursor
    // where it was moves nothing, and after the release the bar stops dragging.
    void dragMovesWindow_data() {
        QTest::addColumn<bool>("bottom");
        QTest::newRow("title bar") << false;
        QTest::newRow("bottom bar") << true;
    }
    void dragMovesWindow() {
        QFETCH(bool, bottom);
        TDemoWindow demo;
        demo.frame->SetScreenSnap(false);
        QVERIFY(demo.Show(QPoint(100, 100)));
        TXPTitle* bar = bottom ? demo.frame->BottomBar() : demo.frame->TitleBar();
        QPoint cursor = bar->mapToGlobal(QPoint(150, 12));
        SendMouse(bar, QEvent::MouseButtonPress, cursor, Qt::RightButton); // any button
        QVERIFY(bar->Dragging());
        QCOMPARE(demo.window.pos(), QPoint(100, 100));
        cursor += QPoint(30, 20);
        SendMouse(bar, QEvent::MouseMove, cursor, Qt::RightButton);
        QCOMPARE(demo.window.pos(), QPoint(130, 120));
        cursor += QPoint(-45, 7);
        SendMouse(bar, QEvent::MouseMove, cursor, Qt::RightButton);
        QCOMPARE(demo.window.pos(), QPoint(85, 127));

        demo.window.move(60, 70); // moved by someone else meanwhile
        SendMouse(bar, QEvent::MouseMove, cursor, Qt::RightButton);
        QCOMPARE(demo.window.pos(), QPoint(60, 70));
        cursor += QPoint(5, -5);
        SendMouse(bar, QEvent::MouseMove, cursor, Qt::RightButton);
        QCOMPARE(demo.window.pos(), QPoint(65, 65));

        SendMouse(bar, QEvent::MouseButtonRelease, cursor, Qt::RightButton);
        QVERIFY(!bar->Dragging());
        SendMouse(bar, QEvent::MouseMove, cursor + QPoint(50, 50), Qt::RightButton);
        QCOMPARE(demo.window.pos(), QPoint(65, 65));
    }

    // With ScreenSnap the window jumps onto a screen edge within SnapBuffer pixels and leaves
    // it as soon as the cursor has taken it farther.
    void dragSnapsToScreenEdges() {
        TDemoWindow demo;
        QVERIFY(demo.Show(QPoint(100, 100)));
        const QRect area = demo.window.screen()->availableGeometry();
        TXPTitle* bar = demo.frame->TitleBar();
        QPoint cursor = bar->mapToGlobal(QPoint(150, 12));
        SendMouse(bar, QEvent::MouseButtonPress, cursor);
        cursor += QPoint(area.left() + 12 - 100, area.top() + 40 - 100);
        SendMouse(bar, QEvent::MouseMove, cursor);
        QCOMPARE(demo.window.pos(), QPoint(area.left(), area.top() + 40));
        cursor += QPoint(2, -28); // 14 from the left edge still, 12 from the top
        SendMouse(bar, QEvent::MouseMove, cursor);
        QCOMPARE(demo.window.pos(), area.topLeft());
        cursor += QPoint(8, 30); // 22 and 42: free again
        SendMouse(bar, QEvent::MouseMove, cursor);
        QCOMPARE(demo.window.pos(), area.topLeft() + QPoint(22, 42));
        SendMouse(bar, QEvent::MouseButtonRelease, cursor);
    }

    void snapToScreenEdges_data() {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QPoint>("snapped");
        const QRect area(0, 32, 1024, 700); // right edge at 1024, bottom at 732
        QTest::newRow("free") << QRect(100, 100, 300, 200) << QPoint(100, 100);
        QTest::newRow("15 from left") << QRect(15, 100, 300, 200) << QPoint(0, 100);
        QTest::newRow("16 from left") << QRect(16, 100, 300, 200) << QPoint(16, 100);
        QTest::newRow("past left") << QRect(-15, 100, 300, 200) << QPoint(0, 100);
        QTest::newRow("near top of work area") << QRect(100, 20, 300, 200) << QPoint(100, 32);
        QTest::newRow("near right") << QRect(714, 100, 300, 200) << QPoint(724, 100);
        QTest::newRow("near bottom right") << QRect(730, 540, 300, 200) << QPoint(724, 532);
        QTest::newRow("16 from bottom") << QRect(100, 516, 300, 200) << QPoint(100, 516);
    }
    void snapToScreenEdges() {
        QFETCH(QRect, bounds);
        QFETCH(QPoint, snapped);
        QCOMPARE(SnapToScreenEdges(bounds, QRect(0, 32, 1024, 700), 15), snapped);
    }

    // The demo window as the user sees it: title, sponsor line, the two caption buttons with
    // the bar showing through their corners, and their hot and pressed images.
    void captionButtonsOnTitleBar() {
        TDemoWindow demo;
        QVERIFY(demo.Show(QPoint(50, 50)));
        auto shot = [&] { return demo.window.grab().toImage(); };
        auto showsImage = [&](const QImage& window, QPoint at, int index) {
            const QImage image = demo.captionImages->Image(index);
            const QImage bar = demo.frame->TitleBar()->FrameBitmap();
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 18; ++x) {
                    const QRgb want = qAlpha(image.pixel(x, y)) ? At(image, x, y)
                                                                : At(bar, at.x() + x, at.y() + y);
                    if (At(window, at.x() + x, at.y() + y) != want)
                        return false;
                }
            return true;
        };
        QImage window = shot();
        const QString dir = qEnvironmentVariable("TESSALOOM_SNAPSHOT_DIR");
        if (!dir.isEmpty())
            window.save(QDir(dir).filePath(QStringLiteral("frame-demo.png")));
        QVERIFY(showsImage(window, QPoint(280, 5), CloseNormalImage));
        QVERIFY(showsImage(window, QPoint(258, 5), MinimizeNormalImage));
        QVERIFY(PixelsWhere(window.copy(10, 4, 100, 18), IsWhite).isValid()); // "Tessaloom"

        QEnterEvent enter(QPointF(9, 9), QPointF(9, 9), demo.closeBtn->mapToGlobal(QPoint(9, 9)));
        QApplication::sendEvent(demo.closeBtn, &enter);
        QVERIFY(showsImage(shot(), QPoint(280, 5), CloseHotImage));
        SendMouse(demo.closeBtn, QEvent::MouseButtonPress,
                  demo.closeBtn->mapToGlobal(QPoint(9, 9)));
        QVERIFY(showsImage(shot(), QPoint(280, 5), ClosePressedImage));
        QVERIFY(demo.window.isVisible());
        SendMouse(demo.closeBtn, QEvent::MouseButtonRelease,
                  demo.closeBtn->mapToGlobal(QPoint(9, 9)));
        QVERIFY(!demo.window.isVisible()); // the click closed the window
    }

    // Under a real X server xdotool drags the frameless window by each bar, after the window
    // has faded in. Run by hand (TESSALOOM_SNAPSHOT_DIR keeps a screenshot):
    //   xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb
    //   TESSALOOM_SNAPSHOT_DIR=/tmp build/tests/tst_frame realDragUnderX11
    void realDragUnderX11() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a real X server (QT_QPA_PLATFORM=xcb under Xvfb)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("needs xdotool");
        TDemoWindow demo;
        TVxFadeForm fade(&demo.window);
        bool faded = false;
        fade.OnFadeEnd = [&](QObject*) { faded = true; };
        fade.FadeIn(255);
        QVERIFY(demo.Show(QPoint(100, 100)));
        QTRY_VERIFY(faded);
        QCOMPARE(demo.window.windowOpacity(), 1.0);
        QTest::qWait(300);

        // By the title bar, then by the bottom bar.
        QVERIFY(RunXdotool(DragArguments(QPoint(250, 112), QPoint(330, 182))));
        QTRY_COMPARE(demo.window.pos(), QPoint(180, 170));
        const QPoint onBottom = demo.window.pos() + QPoint(150, 373);
        QVERIFY(RunXdotool(DragArguments(onBottom, onBottom + QPoint(-60, -100))));
        QTRY_COMPARE(demo.window.pos(), QPoint(120, 70));
        // Within 15 pixels of the screen's left edge it snaps onto it.
        const QPoint onTitle = demo.window.pos() + QPoint(150, 12);
        QVERIFY(RunXdotool(DragArguments(onTitle, onTitle + QPoint(-110, 40))));
        QTRY_COMPARE(demo.window.pos(), QPoint(0, 110));

        QTest::qWait(300);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QString dir = qEnvironmentVariable("TESSALOOM_SNAPSHOT_DIR");
        if (!dir.isEmpty())
            screen.save(QDir(dir).filePath(QStringLiteral("frame-under-x11.png")));
        const QPoint at = demo.window.pos();
        // The rounded corners show the screen behind; just inside them the bars show.
        const QRgb title = At(demo.frame->TitleBar()->FrameBitmap(), 156, 2);
        QCOMPARE(At(screen, at.x() + 156, at.y() + 2), title);
        // (the bars' blue never has red equal to blue; Xvfb's root pattern is black and white).
        for (QPoint corner : {QPoint(0, 0), QPoint(311, 0), QPoint(0, 386), QPoint(311, 386)}) {
            const QRgb behind = At(screen, at.x() + corner.x(), at.y() + corner.y());
            QCOMPARE(qRed(behind), qBlue(behind));
        }
        QCOMPARE(At(screen, at.x() + 1, at.y() + 200), qRgb(0, 73, 231));
    }
};

TESSALOOM_TEST_MAIN(TestFrame, QApplication)
#include "tst_frame.moc"

#include "base/process/AppError.h"
#include "controls/CaptionButtons.h"
#include "controls/VXImageList.h"
#include "controls/VxFadeForm.h"
#include "controls/VxImage.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {
std::unique_ptr<TVXImageList> LoadedList(int id, int width, int height) {
    auto list = std::make_unique<TVXImageList>();
    list->SetWidth(width);
    list->SetHeight(height);
    list->SetResourceID(id);
    return list;
}

bool IsFuchsia(QRgb pixel) {
    return (pixel & 0xFFFFFF) == 0xFF00FF;
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void SendEnter(QWidget* target) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), target->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(target, &event);
}

void SendLeave(QWidget* target) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(target, &event);
}

// Steps a fade by hand, tick by tick, and returns the opacity after each tick.
QList<int> FadeTicks(TVxFadeForm& fade, int limit) {
    QList<int> opacities;
    while (fade.Fading() && opacities.size() < limit) {
        fade.FadeStep();
        opacities.append(fade.BlendValue());
    }
    return opacities;
}
} // namespace

class TestImages : public QObject {
    Q_OBJECT
private slots:
    // The fades below check their arithmetic on windows that are never shown, where Qt keeps
    // the opacity on the widget whatever the platform shows.
    void initTestCase() { TVxFadeForm::SetLayeredWindowsAvailable(true); }
    // The strips are the sizes and colour depths the lists expect.
    void stripsHaveTheirLayout_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("depth");
        QTest::newRow("glyphs") << 1 << QSize(48, 24) << 24;
        QTest::newRow("caption buttons") << 2 << QSize(108, 18) << 24;
        QTest::newRow("media") << 3 << QSize(128, 16) << 4;
        QTest::newRow("flags") << 4 << QSize(208, 16) << 8;
    }
    void stripsHaveTheirLayout() {
        QFETCH(int, id);
        QFETCH(QSize, size);
        QFETCH(int, depth);
        QImageReader reader(ImageResourcePath(id));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), size);
        QFile file(ImageResourcePath(id));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(30);
        QCOMPARE(int(quint8(header[28])), depth); // biBitCount of the BMP header
    }

    // Every list cuts its strip into its number of images; each image is drawn and no
    // two are alike, so nothing is cut off or doubled. The caption buttons' bottom-left pixel
    // is transparent, which is what lets the title bar show around them.
    void listsCutTheirStrips_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("cornerSeeThrough");
        QTest::newRow("glyphs") << 1 << 24 << 2 << true;
        QTest::newRow("caption buttons") << 2 << 18 << 6 << true;
        QTest::newRow("media") << 3 << 16 << 8 << false;
        QTest::newRow("flags") << 4 << 16 << 13 << true;
    }
    void listsCutTheirStrips() {
        QFETCH(int, id);
        QFETCH(int, size);
        QFETCH(int, count);
        QFETCH(bool, cornerSeeThrough);
        const auto list = LoadedList(id, size, size);
        QCOMPARE(list->Count(), count);
        for (int i = 0; i < count; ++i) {
            const QImage image = list->Image(i);
            QCOMPARE(image.size(), QSize(size, size));
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    opaque += qAlpha(image.pixel(x, y)) == 255;
            QVERIFY2(
                opaque >= size * size / 5,
                qPrintable(QStringLiteral("image %1 has %2 opaque pixels").arg(i).arg(opaque)));
            if (cornerSeeThrough)
                QCOMPARE(qAlpha(image.pixel(0, size - 1)), 0);
            for (int j = 0; j < i; ++j)
                QVERIFY2(list->Image(j) != image,
                         qPrintable(QStringLiteral("images %1 and %2 are alike").arg(j).arg(i)));
        }
        QCOMPARE(list->Image(count), QImage());
        QCOMPARE(list->Image(-1), QImage());
    }

    // A 24-pixel-high strip cut into 16 x 16 images keeps one row (the partial second row is
    // dropped) of three images; the images follow the strip's pixels.
    void partialRowIsDropped() {
        const auto list = LoadedList(1, 16, 16);
        QCOMPARE(list->Count(), 3);
        const QImage strip = QImage(ImageResourcePath(1)).convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QRgb source = strip.pixel(16 * i + x, y);
                    const QRgb image = list->Image(i).pixel(x, y);
                    QCOMPARE(qAlpha(image), IsFuchsia(source) ? 0 : 255);
                    if (!IsFuchsia(source))
                        QCOMPARE(image & 0xFFFFFF, source & 0xFFFFFF);
                }
    }

    // A new image size reloads the strip at that size.
    void resizingReloads() {
        const auto list = LoadedList(4, 16, 16);
        int changes = 0;
        connect(list.get(), &TVXImageList::Change, [&] { ++changes; });
        list->SetWidth(8);
        QCOMPARE(list->Count(), 26);
        QVERIFY(changes > 0);
    }

    void missingStripRaisesAndLeavesListEmpty() {
        const auto list = LoadedList(4, 16, 16);
        QCOMPARE(list->Count(), 13);
        QVERIFY_THROWS_EXCEPTION(EAppError, list->SetResourceID(99));
        QCOMPARE(list->Count(), 0);
        QCOMPARE(list->ResourceID(), 99);
    }

    void grayedColor_data() {
        QTest::addColumn<uint>("color");
        QTest::addColumn<int>("brightness");
        QTest::addColumn<uint>("grey");
        QTest::newRow("orange") << uint(RgbColor(200, 100, 0)) << 40 << uint(0x8C8C8C);
        QTest::newRow("white is capped at 240") << 0xFFFFFFu << 40 << 0xF0F0F0u;
        QTest::newRow("black is lifted") << 0u << 40 << 0x282828u;
        QTest::newRow("brightness is capped at 100") << 0u << 500 << 0x646464u;
        QTest::newRow("top byte ignored") << (0xFF000000u | RgbColor(30, 60, 90)) << 0 << 0x3C3C3Cu;
    }
    void grayedColor() {
        QFETCH(uint, color);
        QFETCH(int, brightness);
        QFETCH(uint, grey);
        QCOMPARE(GrayedColor(color, brightness), TColor(grey));
    }

    // With DisabledImages every drawn pixel is the grey of the colour it had, and the
    // transparent ones stay transparent.
    void disabledImagesAreGrey() {
        const auto list = LoadedList(4, 16, 16);
        QList<QImage> coloured;
        for (int i = 0; i < list->Count(); ++i)
            coloured.append(list->Image(i));
        list->SetDisabledImages(true);
        QCOMPARE(list->Count(), 13);
        for (int i = 0; i < list->Count(); ++i)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QRgb before = coloured[i].pixel(x, y);
                    const QRgb after = list->Image(i).pixel(x, y);
                    QCOMPARE(qAlpha(after), qAlpha(before));
                    if (qAlpha(before) == 0)
                        continue;
                    const TColor grey =
                        GrayedColor(RgbColor(qRed(before), qGreen(before), qBlue(before)), 40);
                    QCOMPARE(after & 0xFFFFFF,
                             qRgb(RedOf(grey), GreenOf(grey), BlueOf(grey)) & 0xFFFFFF);
                }
        list->SetDisabledImages(false);
        QCOMPARE(list->Image(0), coloured[0]);
    }

    // The list hands out 24-bit bitmaps whose masked pixels take its background colour, or
    // fuchsia without one; Draw leaves them alone or fills them as its style says.
    void bitmapsAndDrawingFillMaskedPixels() {
        const auto list = LoadedList(2, 18, 18);
        QImage bitmap;
        QVERIFY(list->GetBitmap(0, bitmap));
        QCOMPARE(bitmap.format(), QImage::Format_RGB888);
        QCOMPARE(bitmap.pixel(0, 17) & 0xFFFFFF, 0xFF00FFu);
        list->SetBkColor(RgbColor(0, 128, 0));
        QVERIFY(list->GetBitmap(0, bitmap));
        QCOMPARE(bitmap.pixel(0, 17) & 0xFFFFFF, qRgb(0, 128, 0) & 0xFFFFFF);
        QCOMPARE(bitmap.pixel(9, 9), list->Image(0).pixel(9, 9)); // the glyph's centre
        QVERIFY(!list->GetBitmap(6, bitmap));

        QImage canvas(18, 18, QImage::Format_RGB32);
        auto drawOn = [&](TVXImageList::TDrawingStyle style) {
            canvas.fill(Qt::blue);
            list->SetDrawingStyle(style);
            QPainter painter(&canvas);
            list->Draw(painter, 0, 0, 1);
            return canvas.pixel(0, 17) & 0xFFFFFF;
        };
        QCOMPARE(drawOn(TVXImageList::TDrawingStyle::dsNormal), qRgb(0, 128, 0) & 0xFFFFFF);
        QCOMPARE(drawOn(TVXImageList::TDrawingStyle::dsTransparent), qRgb(0, 0, 255) & 0xFFFFFF);
        list->SetBlendColor(0xFFFFFF);
        drawOn(TVXImageList::TDrawingStyle::dsSelected);
        const QRgb red = list->Image(1).pixel(9, 3); // the hot close button's fill
        QCOMPARE(canvas.pixel(9, 3) & 0xFFFFFF,
                 qRgb((qRed(red) + 255 + 1) / 2, (qGreen(red) + 255 + 1) / 2,
                      (qBlue(red) + 255 + 1) / 2) &
                     0xFFFFFF);
    }

    // The image shows the list's image as a 24-bit picture of the list's size, or nothing for
    // an index outside the list, and forgets a list that goes away.
    void imageShowsListEntry() {
        auto list = LoadedList(2, 18, 18);
        TVxImage image;
        image.move(40, 7);
        QCOMPARE(image.ImageIndex(), -1);
        QCOMPARE(image.Interval(), 200);
        QVERIFY(!image.Play());
        image.SetImages(list.get());
        QCOMPARE(image.geometry(), QRect(40, 7, 18, 18));
        QVERIFY(image.Picture().isNull());
        for (int index : {0, 3, 5}) {
            image.SetImageIndex(index);
            QImage expected;
            QVERIFY(list->GetBitmap(index, expected));
            QCOMPARE(image.Picture(), expected);
            QCOMPARE(image.Picture().format(), QImage::Format_RGB888);
        }
        image.SetImageIndex(6);
        QVERIFY(image.Picture().isNull());
        image.SetImageIndex(-1);
        QVERIFY(image.Picture().isNull());

        image.SetImageIndex(2);
        list->SetResourceID(4); // the list changes under the image: 13 flags of 16 x 16
        list->SetWidth(16);
        list->SetHeight(16);
        QCOMPARE(image.size(), QSize(16, 16));
        QImage flag;
        QVERIFY(list->GetBitmap(2, flag));
        QCOMPARE(image.Picture(), flag);

        list.reset();
        QCOMPARE(image.Images(), nullptr);
        QVERIFY(image.Picture().isNull());
        image.StepForward();
        image.StepBack();
        QCOMPARE(image.ImageIndex(), 2);
    }

    // Loaded makes the picture 24-bit; without a form builder the first show does. After the
    // builder's Loaded the show keeps a picture that code set since.
    void firstShowLoadsUnlessLoaded_data() {
        QTest::addColumn<bool>("loadedByBuilder");
        QTest::newRow("only shown") << false;
        QTest::newRow("loaded, then given a picture") << true;
    }
    void firstShowLoadsUnlessLoaded() {
        QFETCH(bool, loadedByBuilder);
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(qRgb(10, 20, 30));
        QWidget window;
        auto* image = new TVxImage(&window);
        image->SetPicture(picture);
        if (loadedByBuilder) {
            image->Loaded();
            QCOMPARE(image->Picture().format(), QImage::Format_RGB888);
            image->SetPicture(picture);
        }
        window.show();
        QCOMPARE(image->Picture().format(),
                 loadedByBuilder ? QImage::Format_ARGB32 : QImage::Format_RGB888);
        QCOMPARE(image->Picture().pixel(1, 1), qRgb(10, 20, 30));
    }

    void stepsWrapAtBothEnds_data() {
        QTest::addColumn<bool>("playBack");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("forwards") << false << QList<int>{1, 2, 3, 4, 5, 0, 1};
        QTest::newRow("backwards") << true << QList<int>{5, 4, 3, 2, 1, 0, 5};
    }
    void stepsWrapAtBothEnds() {
        QFETCH(bool, playBack);
        QFETCH(QList<int>, shown);
        const auto list = LoadedList(2, 18, 18);
        TVxImage image;
        image.SetImages(list.get());
        image.SetImageIndex(3);
        image.SetPlayBack(playBack);
        image.SetPlay(true); // rewinds
        QCOMPARE(image.ImageIndex(), 0);
        for (int expected : shown) {
            image.Advance();
            QCOMPARE(image.ImageIndex(), expected);
            QImage bitmap;
            QVERIFY(list->GetBitmap(expected, bitmap));
            QCOMPARE(image.Picture(), bitmap);
        }
        image.SetPlay(false);
        QCOMPARE(image.ImageIndex(), 0);
    }

    // The animation runs on its timer: every tick shows the next image, in either direction.
    void animationRunsOnTimer_data() { stepsWrapAtBothEnds_data(); }
    void animationRunsOnTimer() {
        QFETCH(bool, playBack);
        QFETCH(QList<int>, shown);
        const auto list = LoadedList(2, 18, 18);
        TVxImage image;
        image.SetImages(list.get());
        image.SetInterval(15);
        image.SetPlayBack(playBack);
        image.SetPlay(true);
        QVERIFY(image.Play());
        QList<int> seen;
        QElapsedTimer clock;
        clock.start();
        while (seen.size() < shown.size() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(
                QEventLoop::WaitForMoreEvents); // one pass: one tick at most
            if (image.ImageIndex() != (seen.isEmpty() ? 0 : seen.last()))
                seen.append(image.ImageIndex());
        }
        QCOMPARE(seen, shown);
        image.SetPlay(false);
        QVERIFY(!image.Play());
        QCOMPARE(image.ImageIndex(), 0);
        QTest::qWait(60);
        QCOMPARE(image.ImageIndex(), 0);
    }

    // Transparent keys out the bottom-left pixel's colour: the caption button's fuchsia
    // corners show the parent beneath, its inside does not.
    void transparentShowsParentThroughCorners() {
        const std::unique_ptr<TVXImageList> list(NewCaptionButtonImageList(nullptr));
        QWidget parent;
        parent.setAutoFillBackground(true);
        parent.setPalette(QPalette(QColor(10, 200, 30)));
        parent.resize(40, 40);
        auto* image = new TVxImage(&parent);
        image->move(10, 10);
        image->SetImages(list.get());
        image->SetImageIndex(CloseHotImage);
        QImage shot = parent.grab().toImage();
        QCOMPARE(shot.pixel(10, 27) & 0xFFFFFF, 0xFF00FFu);
        image->SetTransparent(true);
        shot = parent.grab().toImage();
        QCOMPARE(shot.pixel(10, 27) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
        QCOMPARE(shot.pixel(10 + 9, 10 + 3), list->Image(CloseHotImage).pixel(9, 3));
    }

    // The caption buttons switch between their normal, hot and pressed images with the mouse
    // and click only when released over the button.
    void captionButtonsAnswerTheMouse_data() {
        QTest::addColumn<int>("normal");
        QTest::newRow("close") << int(CloseNormalImage);
        QTest::newRow("minimise") << int(MinimizeNormalImage);
    }
    void captionButtonsAnswerTheMouse() {
        QFETCH(int, normal);
        const std::unique_ptr<TVXImageList> list(NewCaptionButtonImageList(nullptr));
        QCOMPARE(list->Count(), 6);
        TVxImage button;
        WireCaptionButton(button, list.get(), normal);
        int clicks = 0;
        button.OnClick = [&](QObject* sender) {
            QCOMPARE(sender, &button);
            ++clicks;
        };
        QCOMPARE(button.ImageIndex(), normal);
        QVERIFY(button.Transparent());
        SendEnter(&button);
        QCOMPARE(button.ImageIndex(), normal + 1);
        SendMouse(&button, QEvent::MouseButtonPress, QPoint(9, 9), Qt::LeftButton);
        QCOMPARE(button.ImageIndex(), normal + 2);
        SendMouse(&button, QEvent::MouseButtonRelease, QPoint(9, 9), Qt::LeftButton);
        QCOMPARE(button.ImageIndex(), normal + 1);
        QCOMPARE(clicks, 1);
        SendLeave(&button);
        QCOMPARE(button.ImageIndex(), normal);

        // Pressed, then the mouse leaves and is released outside: back to normal, no click.
        SendEnter(&button);
        SendMouse(&button, QEvent::MouseButtonPress, QPoint(9, 9), Qt::LeftButton);
        SendLeave(&button);
        QCOMPARE(button.ImageIndex(), normal);
        SendMouse(&button, QEvent::MouseButtonRelease, QPoint(40, 9), Qt::LeftButton);
        QCOMPARE(button.ImageIndex(), normal);
        QCOMPARE(clicks, 1);
    }

    // The window shows 12, 25, 38, ... 242 and then 255: twenty ticks from transparent.
    void fadeShowsTwentyOpacities() {
        QWidget window;
        TVxFadeForm fade(&window);
        QCOMPARE(fade.WindowHandle(), &window);
        QCOMPARE(fade.Steps(), quint16(20));
        QCOMPARE(fade.BlendValue(), quint8(255));
        fade.FadeIn(255);
        QCOMPARE(window.windowOpacity(), 0.0);
        const QList<int> expected{12,  25,  38,  51,  63,  76,  89,  102, 114, 127,
                                  140, 153, 165, 178, 191, 204, 216, 229, 242, 255};
        QCOMPARE(FadeTicks(fade, 100), expected);
        QCOMPARE(window.windowOpacity(), 1.0);

        // A second FadeIn during a fade starts over from transparent.
        fade.FadeIn(255);
        FadeTicks(fade, 5);
        QCOMPARE(fade.BlendValue(), quint8(63));
        fade.FadeIn(255);
        QCOMPARE(fade.BlendValue(), quint8(0));
        QCOMPARE(FadeTicks(fade, 100), expected);
    }

    // However Steps and the target relate, the fade ends at the target and never takes more
    // than Steps ticks (one more when the share per tick was rounded down), and the opacity
    // never falls on the way. Steps above 100 times the target would give a share of 0.
    void fadeAlwaysEnds_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("ticks");
        QTest::newRow("one step") << 1 << 255 << 1;
        QTest::newRow("default") << 20 << 255 << 20;
        QTest::newRow("rounded share") << 7 << 255 << 8;
        QTest::newRow("half opacity") << 20 << 128 << 20;
        QTest::newRow("to transparent") << 20 << 0 << 1;
        QTest::newRow("steps above 100 x target") << 300 << 2 << 200;
        QTest::newRow("most steps, faintest target") << 65535 << 1 << 100;
        QTest::newRow("most steps, full target") << 65535 << 255 << 25500;
    }
    void fadeAlwaysEnds() {
        QFETCH(int, steps);
        QFETCH(int, target);
        QFETCH(int, ticks);
        QWidget window;
        TVxFadeForm fade(&window);
        fade.SetSteps(steps);
        fade.FadeIn(target);
        const QList<int> opacities = FadeTicks(fade, 70000);
        QVERIFY(!fade.Fading());
        QCOMPARE(opacities.size(), ticks);
        QCOMPARE(opacities.last(), target);
        QCOMPARE(fade.BlendValue(), quint8(target));
        for (int i = 1; i < opacities.size(); ++i)
            QVERIFY(opacities[i] >= opacities[i - 1]);
    }

    // On its own timer a fade ends too, raising the fade-in end before the fade end, also when
    // Steps is far above 100 times the target.
    void fadeRunsOnTimerAndRaisesEndEvents() {
        QWidget window;
        TVxFadeForm fade(&window);
        QStringList raised;
        QEventLoop loop;
        fade.OnFadeInEnd = [&](QObject* sender) {
            QCOMPARE(sender, &fade);
            raised << QStringLiteral("fade-in end");
        };
        fade.OnFadeEnd = [&](QObject*) {
            raised << QStringLiteral("fade end");
            loop.quit();
        };
        fade.OnFadeOutEnd = [&](QObject*) { raised << QStringLiteral("fade-out end"); };
        // The program's own event loop drives the timer, as in the running window.
        auto fadeIn = [&](int target) {
            raised.clear();
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            fade.FadeIn(target);
            QCOMPARE(fade.BlendValue(), quint8(0));
            loop.exec();
            QCOMPARE(raised, (QStringList{"fade-in end", "fade end"}));
            QVERIFY(!fade.Fading());
        };
        fadeIn(255);
        QCOMPARE(window.windowOpacity(), 1.0);
        fade.SetSteps(60000);
        fadeIn(1);
        QCOMPARE(fade.BlendValue(), quint8(1));
    }

    void fadeProperties() {
        QWidget window, other;
        TVxFadeForm fade(&window);
        fade.SetSteps(0);
        QCOMPARE(fade.Steps(), quint16(1));
        fade.SetBlendValue(100);
        QCOMPARE(qRound(window.windowOpacity() * 255), 100);
        QCOMPARE(fade.BlendValue(), quint8(100));
        fade.SetWindowHandle(nullptr);
        QCOMPARE(fade.WindowHandle(), &window);
        other.setWindowOpacity(40 / 255.0);
        fade.SetWindowHandle(&other);
        QCOMPARE(fade.WindowHandle(), &other);
        QCOMPARE(fade.BlendValue(), quint8(40));
        fade.FadeIn(255);
        QCOMPARE(other.windowOpacity(), 0.0);
        QCOMPARE(qRound(window.windowOpacity() * 255), 100);

        // A component without a window fades nothing and still ends.
        TVxFadeForm orphan;
        QCOMPARE(orphan.WindowHandle(), nullptr);
        QCOMPARE(orphan.BlendValue(), quint8(255));
        bool ended = false;
        orphan.OnFadeEnd = [&](QObject*) { ended = true; };
        orphan.FadeIn(200);
        FadeTicks(orphan, 100);
        QVERIFY(ended);
    }

    // Where window opacity is unavailable a fade ends at once, and the opacity is only
    // remembered by the component.
    void fadeWithoutWindowOpacity() {
        TVxFadeForm::SetLayeredWindowsAvailable(false);
        QWidget window;
        TVxFadeForm fade(&window);
        QStringList raised;
        fade.OnFadeInEnd = [&](QObject*) { raised << QStringLiteral("fade-in end"); };
        fade.OnFadeEnd = [&](QObject*) { raised << QStringLiteral("fade end"); };
        fade.FadeIn(255);
        QCOMPARE(raised, (QStringList{"fade-in end", "fade end"}));
        QVERIFY(!fade.Fading());
        fade.SetBlendValue(70);
        QCOMPARE(fade.BlendValue(), quint8(70));
        QCOMPARE(window.windowOpacity(), 1.0);
        TVxFadeForm::SetLayeredWindowsAvailable(true);
    }

    // A shown window fades only where the windowing system shows opacity; elsewhere (here the
    // offscreen platform, like Wayland) it shows at once, without a warning per step.
    void fadeOnlyWhereSupported() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        TVxFadeForm::SetLayeredWindowsAvailable(std::nullopt);
        static QStringList warnings;
        warnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            TVxFadeForm::SetLayeredWindowsAvailable(true);
        });
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        TVxFadeForm fade(&window);
        bool ended = false;
        fade.OnFadeEnd = [&](QObject*) { ended = true; };
        fade.FadeIn(255);
        QTRY_VERIFY(ended);
        QCOMPARE(window.windowOpacity(), 1.0);
        QCOMPARE(warnings, QStringList());
    }
};

TESSALOOM_TEST_MAIN(TestImages, QApplication)
#include "tst_images.moc"

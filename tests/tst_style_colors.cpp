/*
 * Qt Test cases for the style colour helpers and the title-bar artwork. Each slot feeds fixed
 * inputs into one helper and compares the result with expected values. Each `_data` function adds
 * rows that the matching slot reads with QFETCH, so the slot runs once per row. The image tests
 * build small QImage objects and check pixels, sizes and the returned TColor or QRegion. The
 * style-choice tests compare ThemesActive with the process's environment and arguments,
 * relaunching the test program when a command-line option has to be seen fresh.
 */
#include "controls/StyleColors.h"
#include "controls/TitleArtwork.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>

class TestStyleColors : public QObject {
    Q_OBJECT
private slots:
    void representativeColours_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<uint>("colour");
        // One entry for each scheme index 0 to 15. The row tag counts from 1, so row XPFC1 checks
        // scheme 0 against table[0].
        const uint table[16] = {0xE74900, 0xE70000, 0xE70049, 0x490000, 0x494900, 0x004900,
                                0x004949, 0x490049, 0x000049, 0xE7E700, 0x00E749, 0x00E7E7,
                                0x0049E7, 0x4900E7, 0x0000E7, 0xE700E7};
        for (int i = 0; i < 16; ++i)
            QTest::newRow(qPrintable(QStringLiteral("XPFC%1").arg(i + 1))) << i << table[i];
    }
    void representativeColours() {
        QFETCH(int, scheme);
        QFETCH(uint, colour);
        // TColor is built straight from the raw table value, so the comparison is on that exact
        // number.
        QCOMPARE(StyleSampleColor(scheme), TColor(colour));
    }

    void titleArtwork() {
        const QImage middle = LoadTitleBitmap(TTitleBitmap::Middle);
        // The middle strip is 52 by 27. Column 26 is sampled at rows 0, 13 and 26, the top, centre
        // and bottom rows, which hold three different colours.
        QCOMPARE(middle.size(), QSize(52, 27));
        QCOMPARE(middle.format(), QImage::Format_RGB888);
        QCOMPARE(middle.pixel(26, 0), qRgb(66, 150, 255));
        QCOMPARE(middle.pixel(26, 13), qRgb(0, 73, 231));
        QCOMPARE(middle.pixel(26, 26), qRgb(0, 69, 222));
        // Both end pieces share the strip's 27-row height and are 5 pixels wide.
        for (TTitleBitmap end : {TTitleBitmap::Left, TTitleBitmap::Right})
            QCOMPARE(LoadTitleBitmap(end).size(), QSize(5, 27));
    }

    void recolor_data() {
        QTest::addColumn<int>("scheme");
        QTest::addColumn<QRgb>("result");
        // Every row starts from a uniform fill of (10, 20, 30). Scheme XPFC1 and the out-of-range
        // index 16 leave it untouched, while the other two rows expect the listed recoloured
        // values.
        QTest::newRow("XPFC1 unchanged") << int(XPFC1) << qRgb(10, 20, 30);
        QTest::newRow("XPFC2") << int(XPFC2) << qRgb(0, 0, 30);
        QTest::newRow("XPFC11") << int(XPFC11) << qRgb(20, 30, 0);
        QTest::newRow("out of range") << 16 << qRgb(10, 20, 30);
    }
    void recolor() {
        QFETCH(int, scheme);
        QFETCH(QRgb, result);
        QImage image(3, 3, QImage::Format_RGB888);
        image.fill(qRgb(10, 20, 30));
        // The image is uniform, so the corner pixel and the returned centre colour must both equal
        // the row's result.
        const TColor centre = RecolorBitmap(image, scheme);
        QCOMPARE(image.pixel(0, 2), result);
        QCOMPARE(centre, RgbColor(qRed(result), qGreen(result), qBlue(result)));
        QImage empty(0, 0, QImage::Format_RGB888);
        // An image with no pixels returns TColor(0xFF0000) for every row, whatever the scheme.
        QCOMPARE(RecolorBitmap(empty, scheme), TColor(0xFF0000));
    }

    void adjustColor_data() {
        QTest::addColumn<uint>("colour");
        QTest::addColumn<int>("amount");
        QTest::addColumn<uint>("result");
        // Each channel moves by the amount and is clamped to 0 to 255. For example, 0xFC is 252,
        // and 252 + 55 = 307 clamps to 255, while 0x10 is 16, and 16 - 65 clamps to 0.
        QTest::newRow("clamp high") << 0xFCFCFCu << 55 << 0xFFFFFFu;
        QTest::newRow("clamp low") << 0x000010u << -65 << 0x000000u;
        // Each channel drops by 15: 0xC8 (200) becomes 0xB9 (185), 0xD0 becomes 0xC1, and 0xD4
        // becomes 0xC5.
        QTest::newRow("darken") << 0xC8D0D4u << -15 << 0xB9C1C5u;
        // Bits above the low 24 do not survive: 0xFF102030 plus 1 per channel gives 0x112131.
        QTest::newRow("top byte dropped") << 0xFF102030u << 1 << 0x112131u;
    }
    void adjustColor() {
        QFETCH(uint, colour);
        QFETCH(int, amount);
        QFETCH(uint, result);
        QCOMPARE(AdjustColor(colour, amount), TColor(result));
    }

    void flipTwiceRestores() {
        QImage image = LoadTitleBitmap(TTitleBitmap::Middle);
        const QImage original = image;
        FlipBitmapVertical(image);
        // With 27 rows, one flip moves row 0 to row 26.
        QCOMPARE(image.pixel(0, 26), original.pixel(0, 0));
        // The strip's rows differ from each other, as the titleArtwork slot shows, so one flip
        // must change the image.
        QVERIFY(image != original);
        FlipBitmapVertical(image);
        QCOMPARE(image, original);
    }

    void regionFromBitmap() {
        QImage row(3, 1, QImage::Format_RGB888);
        row.setPixel(0, 0, qRgb(255, 255, 255));
        row.setPixel(1, 0, qRgb(0, 0, 0));
        row.setPixel(2, 0, qRgb(255, 255, 255));
        // White is the key colour, so only the black pixel at x = 1 remains in the region.
        const auto region = RegionFromBitmap(row, RgbColor(255, 255, 255));
        QVERIFY(region);
        QCOMPARE(*region, QRegion(1, 0, 1, 1));
        QImage blank(4, 4, QImage::Format_RGB888);
        blank.fill(Qt::white);
        // An image made only of the key colour gives no region at all, not an empty one.
        QVERIFY(!RegionFromBitmap(blank, RgbColor(255, 255, 255)));
        // A run open at the end of a row reaches the right edge.
        QImage tail(4, 2, QImage::Format_RGB888);
        tail.fill(Qt::white);
        tail.setPixel(2, 1, qRgb(1, 2, 3));
        tail.setPixel(3, 1, qRgb(1, 2, 3));
        QCOMPARE(*RegionFromBitmap(tail, RgbColor(255, 255, 255)), QRegion(2, 1, 2, 1));
    }

    void regionFromBitmapMatchesItsPixels() {
        // A rounded frame like the window's (rows of one run that repeat) with a hole and
        // a second run in some rows: the region must cover exactly the pixels kept.
        QImage shape(64, 40, QImage::Format_RGB32);
        shape.fill(Qt::white);
        {
            QPainter painter(&shape);
            painter.setPen(Qt::black);
            painter.setBrush(QColor(10, 20, 30));
            // A rounded outline with a filled inside, then a white rectangle that punches a hole
            // and splits the rows it crosses into two runs.
            painter.drawRoundedRect(QRect(0, 0, 63, 39), 10, 10);
            painter.fillRect(QRect(20, 12, 8, 5), Qt::white);
        }
        shape.setPixel(62, 20, qRgb(255, 255, 255));
        // Reference region built one pixel at a time from every pixel that is not the key colour.
        QRegion pixels;
        for (int y = 0; y < shape.height(); ++y)
            for (int x = 0; x < shape.width(); ++x)
                if ((shape.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    pixels += QRect(x, y, 1, 1);
        const auto region = RegionFromBitmap(shape, RgbColor(255, 255, 255));
        QVERIFY(region);
        // An empty XOR means both regions cover exactly the same pixels, with nothing missing and
        // nothing extra.
        QVERIFY(region->xored(pixels).isEmpty());
        QCOMPARE(region->boundingRect(), pixels.boundingRect());
    }

    void themesFollowTheUsersStyleChoice() {
        // This test program was started without -style and QT_STYLE_OVERRIDE.
        QCOMPARE(ThemesActive(), !qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"));
        // After forcing themes on, the flag is set back to false before the slot returns.
        SetThemesActive(true);
        QVERIFY(ThemesActive());
        SetThemesActive(false);
    }

    // The user's choice as a fresh process sees it. QApplication removes "-style" from the
    // arguments it passes on, so the test program runs itself again with the arguments under
    // test; in that child this function only checks the verdict it was told to expect.
    void styleChoiceOnTheCommandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("styleOverride");
        QTest::addColumn<bool>("themed");
        QTest::newRow("no choice") << QStringList() << QString() << false;
        QTest::newRow("-style NAME") << QStringList{"-style", "fusion"} << QString() << true;
        QTest::newRow("-style=NAME") << QStringList{"-style=fusion"} << QString() << true;
        QTest::newRow("--style NAME") << QStringList{"--style", "fusion"} << QString() << true;
        QTest::newRow("QT_STYLE_OVERRIDE") << QStringList() << "fusion" << true;
    }
    void styleChoiceOnTheCommandLine() {
        // The parent sets this variable in the child's environment, so its presence marks the run
        // as the child.
        static const char* const expectation = "TESSALOOM_EXPECT_THEMES_ACTIVE";
        // Inside the child, the only job is to check the verdict that the parent passed as 1 or 0.
        if (qEnvironmentVariableIsSet(expectation)) {
            QCOMPARE(ThemesActive(), qEnvironmentVariableIntValue(expectation) == 1);
            return;
        }
        QFETCH(QStringList, arguments);
        QFETCH(QString, styleOverride);
        QFETCH(bool, themed);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Any inherited QT_STYLE_OVERRIDE is removed, so only the row's own value can turn themes
        // on.
        environment.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
        if (!styleOverride.isEmpty())
            environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), styleOverride);
        environment.insert(QString::fromLatin1(expectation), themed ? "1" : "0");
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The extra argument is QtTest's "function:tag" selector, so the child runs only this slot
        // with the current row.
        child.start(QCoreApplication::applicationFilePath(),
                    arguments << QStringLiteral("styleChoiceOnTheCommandLine:%1")
                                     .arg(QString::fromLatin1(QTest::currentDataTag())));
        // The wait is limited to 60 seconds, and the merged output is reported on failure.
        QVERIFY(child.waitForFinished(60000));
        const QByteArray report = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 report.constData());
        // An exit code of 0 alone does not prove this row ran; the child's PASS line for this slot
        // does.
        QVERIFY2(report.contains("PASS   : TestStyleColors::styleChoiceOnTheCommandLine"),
                 report.constData());
    }
};

TESSALOOM_TEST_MAIN(TestStyleColors, QApplication)
#include "tst_style_colors.moc"

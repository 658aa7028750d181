// The capture dialog on the offscreen platform, fed by videotestsrc (SMPTE
// colour bars: seven bars across the width, from grey to blue).
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "lenscape/imaging.h"
#include "lenscape/video_dialog.h"
#include "testsupport/modal_dialogs.h"
#include "testsupport/test_paths.h"

namespace {

// The test source with caps fixing 640 x 480, the video size the dialog tests rely on.
const char* kCamera640 = "videotestsrc ! video/x-raw,width=640,height=480";

// Finds a dialog button by object name; a missing name gives null, which the predicates below
// would dereference.
QPushButton* Button(QWidget& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(name);
}

// The live state: only grab is shown, enabled and default; confirm is hidden and disabled, and
// preview is disabled.
bool Live(QWidget& d) {
    return Button(d, "grab")->isVisible() && Button(d, "grab")->isEnabled() &&
           Button(d, "grab")->isDefault() && !Button(d, "confirm")->isVisible() &&
           !Button(d, "confirm")->isEnabled() && !Button(d, "preview")->isEnabled();
}

// The frozen state after a grab mirrors Live: confirm is shown and default, and preview is enabled
// to go back.
bool Frozen(QWidget& d) {
    return !Button(d, "grab")->isVisible() && !Button(d, "grab")->isEnabled() &&
           Button(d, "confirm")->isVisible() && Button(d, "confirm")->isEnabled() &&
           Button(d, "confirm")->isDefault() && Button(d, "preview")->isEnabled();
}

// Runs the dialog modally while `operate` drives it; the dialog is closed
// after `operate` in any case, so a failed check cannot leave it open.
int32_t RunDialog(CVideoDialog& dialog, std::function<void()> operate) {
    // WhenVisible runs `operate` once the modal loop has shown the dialog; done(99) ends the
    // dialog if `operate` left it open.
    testsupport::WhenVisible(&dialog, [&] {
        operate();
        if (dialog.isVisible()) dialog.done(99);
    });
    return dialog.DoModal();
}

// Decodes the memory image the dialog holds, read through its pointer and size.
imaging::Bitmap Delivered(const CVideoDialog& dialog) {
    return imaging::Decode(
        {dialog.GetBitmapInMemoryPointer(), dialog.GetBitmapInMemorySize()});
}

// True when each channel lies within 39 of the expected value, loose enough for colour conversion
// and scaling.
bool Near(QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) < 40 && std::abs(qGreen(c) - g) < 40 &&
           std::abs(qBlue(c) - b) < 40;
}

}  // namespace

class VideoDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void init() { qputenv("LENSCAPE_SOURCE", kCamera640); }

    void visibleRectangle_data() {
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QRect>("visible");
        // Area 300 x 500 is too tall for 480 rows, so it shrinks to height 480 at the same 3:5
        // shape, 288 wide, centred at (640 - 288) / 2 = 176.
        QTest::newRow("640x480 for 300x500") << QSize(640, 480) << QSize(300, 500)
                                             << QSize(300, 500) << QRect(176, 0, 288, 480);
        // The same shape on 320 x 240 gives 144 columns, centred at (320 - 144) / 2 = 88.
        QTest::newRow("320x240 for 300x500") << QSize(320, 240) << QSize(300, 500)
                                             << QSize(300, 500) << QRect(88, 0, 144, 240);
        // 600 x 200 fits inside 640 x 480 and is taken at that size, centred at ((640 - 600) / 2,
        // (480 - 200) / 2) = (20, 140).
        QTest::newRow("wide display") << QSize(640, 480) << QSize(600, 200) << QSize(600, 200)
                                      << QRect(20, 140, 600, 200);
        // Odd margins round down: (640 - 221) / 2 gives 209 and (480 - 281) / 2 gives 99.
        QTest::newRow("default area") << QSize(640, 480) << QSize(221, 281) << QSize(307, 390)
                                      << QRect(209, 99, 221, 281);
        // At 120 rows the shape allows about 94 columns, centred at (160 - 94) / 2 = 33.
        QTest::newRow("narrow camera") << QSize(160, 120) << QSize(221, 281) << QSize(307, 390)
                                       << QRect(33, 0, 94, 120);
    }

    void visibleRectangle() {
        QFETCH(QSize, video);
        QFETCH(QSize, area);
        QFETCH(QSize, display);
        QFETCH(QRect, visible);
        QCOMPARE(CVideoDialog::VisibleRect(video, area, display), visible);
    }

    void resolutionSizes() {
        const QSize full(307, 390);
        QCOMPARE(ResolutionSize(full, kResolutionFull), full);
        // Fractions round to the nearest pixel: 307 * 2 / 3 is about 204.7, giving 205; half of
        // 307 is 153.5, giving 154; a third is about 102.3, giving 102.
        QCOMPARE(ResolutionSize(full, kResolutionTwoThirds), QSize(205, 260));
        QCOMPARE(ResolutionSize(full, kResolutionHalf), QSize(154, 195));
        QCOMPARE(ResolutionSize(full, kResolutionThird), QSize(102, 130));
        // An unknown resolution value falls back to the full size.
        QCOMPARE(ResolutionSize(full, 7), full);
    }

    // Live, frozen, live again, frozen, confirmed: the memory image is the
    // middle of the video at the display size.
    void grabPreviewAndConfirm() {
        const LsSize size{300, 500};
        CVideoDialog dialog(&size, imaging::kFormatBmp, 24, 15);
        testsupport::TempDir dir;
        const int32_t result = RunDialog(dialog, [&] {
            QVERIFY(Live(dialog));
            QCOMPARE(dialog.windowTitle(), QString("Video Capture"));
            auto* area = dialog.findChild<QFrame*>("display");
            // The frame is the visible rectangle of the first table row, 288 x 480.
            QCOMPARE(area->size(), QSize(288, 480));
            // Centred left of the button column (at 300 + 6 + 5), and in height.
            QCOMPARE(Button(dialog, "grab")->x(), 311);
            // 311 - 288 leaves 23 pixels, so the frame sits at x = 11.
            QCOMPARE(area->pos(), QPoint((311 - 288) / 2, (dialog.height() - 480) / 2));
            QTest::mouseClick(Button(dialog, "grab"), Qt::LeftButton);
            QVERIFY(Frozen(dialog));
            QTest::mouseClick(Button(dialog, "preview"), Qt::LeftButton);
            QVERIFY(Live(dialog));
            QTest::mouseClick(Button(dialog, "grab"), Qt::LeftButton);
            QVERIFY(Frozen(dialog));
            QTest::mouseClick(Button(dialog, "confirm"), Qt::LeftButton);
        });
        // Confirm ends the dialog with 1.
        QCOMPARE(result, 1);

        // The frame as it was cut out: columns 176..463 of the bars, the
        // cyan, green and magenta bars with a sliver of yellow and red.
        QCOMPARE(dialog.SaveBitmapToFile((dir / "cut.bmp").c_str(), 0, 0, 0), 1);
        const QImage cut = imaging::Load(dir / "cut.bmp").image();
        QCOMPARE(cut.size(), QSize(288, 480));
        QVERIFY(Near(cut.pixel(20, 100), 0, 255, 255));   // cyan at x 196
        QVERIFY(Near(cut.pixel(150, 100), 0, 255, 0));    // green at x 326
        QVERIFY(Near(cut.pixel(250, 100), 255, 0, 255));  // magenta at x 426

        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionFull), 1);
        const imaging::Bitmap full = Delivered(dialog);
        // At full resolution the memory image has the 300 x 500 display size, enlarged from the
        // 288 x 480 cut.
        QCOMPARE(full.image().size(), QSize(300, 500));
        QCOMPARE(full.bitsPerPixel(), 24);
        // The memory image is a BMP file and starts with its 'B' signature.
        QCOMPARE(dialog.GetBitmapInMemoryPointer()[0], uint8_t('B'));
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionHalf), 1);
        // Half resolution halves each side exactly.
        QCOMPARE(Delivered(dialog).image().size(), QSize(150, 250));
        dialog.FreeBitmapInMemory();
        // After freeing, both size and pointer read empty.
        QCOMPARE(dialog.GetBitmapInMemorySize(), 0u);
        QVERIFY(!dialog.GetBitmapInMemoryPointer());
    }

    void smallCameraIsEnlarged() {
        qputenv("LENSCAPE_SOURCE", "videotestsrc ! video/x-raw,width=320,height=240");
        const LsSize size{300, 500};
        CVideoDialog dialog(&size, imaging::kFormatBmp, 24, 15);
        const int32_t result = RunDialog(dialog, [&] {
            // A 320 x 240 source shows a 144 x 240 frame, as in the second table row, yet the
            // delivered image is still 300 x 500.
            QCOMPARE(dialog.findChild<QFrame*>("display")->size(), QSize(144, 240));
            QTest::mouseClick(Button(dialog, "grab"), Qt::LeftButton);
            QTest::mouseClick(Button(dialog, "confirm"), Qt::LeftButton);
        });
        QCOMPARE(result, 1);
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionFull), 1);
        QCOMPARE(Delivered(dialog).image().size(), QSize(300, 500));
    }

    // One bit per pixel: black and white, and a mid-bright bar dithered
    // rather than cut at a threshold.
    void oneBitMemoryImageIsDithered() {
        const LsSize size{300, 500};
        CVideoDialog dialog(&size, imaging::kFormatBmp, 1, 15);
        QCOMPARE(RunDialog(dialog,
                           [&] {
                               QTest::mouseClick(Button(dialog, "grab"), Qt::LeftButton);
                               QTest::mouseClick(Button(dialog, "confirm"), Qt::LeftButton);
                           }),
                 1);
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionFull), 1);
        const imaging::Bitmap mono = Delivered(dialog);
        QCOMPARE(mono.bitsPerPixel(), 1);
        QCOMPARE(mono.image().colorCount(), 2);
        int black = 0, dots = 0;
        // Columns 30..59 of the 300-wide image come from cut columns about 29..58, video columns
        // about 205..234, inside the cyan bar; 200 rows by 30 columns give 6000 dots.
        for (int y = 50; y < 250; ++y)
            for (int x = 30; x < 60; ++x, ++dots) black += qGray(mono.image().pixel(x, y)) < 128;
        // Between 600 and 5400 black dots, so the uniform bar is neither all white nor all black.
        QVERIFY(black > dots / 10);
        QVERIFY(black < dots * 9 / 10);
    }

    void cancelAfterGrabLeavesNothing() {
        CVideoDialog dialog;
        const int32_t result = RunDialog(dialog, [&] {
            QTest::mouseClick(Button(dialog, "grab"), Qt::LeftButton);
            QTest::mouseClick(Button(dialog, "cancel"), Qt::LeftButton);
        });
        // Cancel ends the dialog with 2, and the grabbed frame is not kept.
        QCOMPARE(result, 2);
        QCOMPARE(dialog.SaveBitmapToMemory(kResolutionFull), 0);
        QCOMPARE(dialog.GetBitmapInMemorySize(), 0u);
        // The failed save leaves its code and its text for the caller to read.
        QCOMPARE(dialog.GetErrorCode(), int32_t(kVideoSaveFailed));
        QCOMPARE(dialog.GetErrorText(), QString("Unable to save bitmap to memory!"));
    }

    void noCaptureSource() {
        qputenv("LENSCAPE_SOURCE", "nosuchvideosourceelement");
        CVideoDialog dialog;
        QString title, text;
        // Polls until the top-level message box named "videoError" exists, then records its title
        // and text and accepts it so the modal run can finish.
        testsupport::WhenReady(
            [] { return testsupport::TopLevel<QMessageBox>("videoError") != nullptr; },
            [&] {
                auto* box = testsupport::TopLevel<QMessageBox>("videoError");
                title = box->windowTitle();
                text = box->text();
                box->accept();
            });
        // Without a usable source DoModal answers 2, as for cancel, once the error box is closed.
        QCOMPARE(dialog.DoModal(), 2);
        QCOMPARE(title, QString("Video Error"));
        QCOMPARE(text, QString("No video driver installed!"));
        QCOMPARE(dialog.GetErrorCode(), 0);  // shown, then cleared

        CVideoDialog silent;
        // With messages off no box appears, so nothing needs dismissing, and the error code stays
        // set.
        silent.ShowErrorMessages(0);
        QCOMPARE(silent.DoModal(), 2);
        QCOMPARE(silent.GetErrorCode(), int32_t(kVideoNoDriver));
    }

    void errorTexts() {
        // Each negative error code maps to its own fixed text.
        QCOMPARE(CVideoDialog::ErrorText(-12), "Unable to initialize LeadTools Dlls!");
        QCOMPARE(CVideoDialog::ErrorText(-11), "Unable to copy frame from video card!");
        QCOMPARE(CVideoDialog::ErrorText(-10), "Unable to connect to video driver!");
        QCOMPARE(CVideoDialog::ErrorText(-8), "Unable to copy bitmap from clipboard!");
        QCOMPARE(CVideoDialog::ErrorText(-5), "Unable to grab frame from video card!");
        QCOMPARE(CVideoDialog::ErrorText(-3), "An internal error occurred in video dialog!");
    }
};

// QTEST_MAIN supplies main(); the .moc include compiles the meta-object code for the class
// declared in this file.
QTEST_MAIN(VideoDialogTest)
#include "video_dialog_test.moc"

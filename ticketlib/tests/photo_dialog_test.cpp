// Photos taken with dialogs, on the offscreen platform with GStreamer's test
// source as the camera: captures for photo objects during production, saving
// them, and the stand-alone photo dialog with its cut frame.
#include <QFileDialog>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QtTest>
#include <fstream>

#include "lenscape/imaging.h"
#include "lenscape/video_dialog.h"
#include "mask_fixture.h"
#include "photo_view.h"
#include "testsupport/modal_dialogs.h"
#include "testsupport/pictures.h"
#include "testsupport/test_paths.h"
#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

using testsupport::TopLevel;
using testsupport::WhenReady;

namespace {

// Reads the whole file as bytes; a missing file gives an empty vector.
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Tolerant colour match: each channel may be off by at most 39.
bool Near(QRgb c, int r, int g, int b) {
    return std::abs(qRed(c) - r) < 40 && std::abs(qGreen(c) - g) < 40 &&
           std::abs(qBlue(c) - b) < 40;
}

// Finds a dialog button by its object name, or null if there is none.
QPushButton* Button(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(name);
}

// Answers each of the next `times` capture dialogs with `button` after a grab.
void AnswerCaptures(int times, const char* button = "confirm") {
    // Ends the chain once every requested dialog has an answer armed.
    if (times == 0) return;
    WhenReady([] { return TopLevel<CVideoDialog>("videoDialog") != nullptr; },
              [=] {
                  auto* dialog = TopLevel<CVideoDialog>("videoDialog");
                  // The next answer is armed before this dialog is clicked, so a dialog that opens
                  // as soon as this one closes is already being watched for.
                  AnswerCaptures(times - 1, button);
                  // The grab comes first, so the answer button acts on a taken frame.
                  QTest::mouseClick(Button(dialog, "grab"), Qt::LeftButton);
                  QTest::mouseClick(Button(dialog, button), Qt::LeftButton);
              });
}

// Photo 0 at 200 x 250 and photo 1 at 120 x 150 around a text.
std::unique_ptr<CTickObject> TicketWithTwoPhotos(int32_t maskFlags) {
    using namespace fixture;
    // Photo 0 is object 0 and photo 1 is object 2, after the text; GetPhoto takes the object
    // index.
    const auto file =
        File({Mask("Photos",
                   {{Prop(kObjPhoto, 10, 10, 210, 260), {}}, Text("x"),
                    {Prop(kObjPhoto, 300, 10, 420, 160), {}}},
                   1016, 648, maskFlags)});
    auto ticket = std::make_unique<CTickObject>();
    ticket->LoadMaskFile(file.data(), static_cast<int64_t>(file.size()));
    ticket->SelectMask(0);
    return ticket;
}

std::vector<std::pair<int32_t, int32_t>> progress;
// Keeps each progress report as (action, percent) for the cancel test, which clears the list
// first.
int32_t RecordProgress(int32_t action, int32_t, int32_t percent) {
    progress.emplace_back(action, percent);
    return 1;
}

}  // namespace

class PhotoDialogTest : public QObject {
    Q_OBJECT

    testsupport::TempDir dir_;

  private slots:
    void initTestCase() {
        // Points the camera at GStreamer's videotestsrc at 640 x 480, so each grab shows the same
        // colour bars.
        qputenv("LENSCAPE_SOURCE", "videotestsrc ! video/x-raw,width=640,height=480");
    }

    // Photo 0 is loaded, so only photo 1 is captured; it is drawn as taken.
    void capturesThePhotosNotLoaded() {
        const auto owner = TicketWithTwoPhotos(kMaskAlongWidth);
        CTickObject& ticket = *owner;
        const auto jpeg = testsupport::PhotoFile(80, 100);
        // Loads the 80 x 100 JPEG as photo 0 before acquiring.
        QCOMPARE(ticket.LoadAcquired(jpeg.data(), int32_t(jpeg.size()), 0), 0);
        CPrinterDriver device(CPrinterDriver::kNoPort);
        // Only one dialog is answered, since photo 0 is already present.
        AnswerCaptures(1);
        QCOMPARE(ticket.GetAcquired(device), 0);
        const AcquiredPhotos& photos = ticket.GetAcquiredPhotos();
        QCOMPARE(photos.CapturedCount(), 1);
        // The single capture is for photo 1.
        QCOMPARE(photos.CapturedAt(0)->photoNumber, 1);

        const CPicture taken = ticket.GetPhoto(2);
        QVERIFY(!taken.owned());  // the captured bitmap itself
        // The capture has the size of photo 1's box, 120 x 150, at 24 bits.
        QCOMPARE(imaging::Decode(taken.bytes()).image().size(), QSize(120, 150));
        QCOMPARE(taken.bitsPerPixel(), 24);
        // The loaded photo keeps its own 80 x 100 and is not replaced.
        QCOMPARE(imaging::Decode(ticket.GetPhoto(0).bytes()).image().size(), QSize(80, 100));
    }

    // The frame taken through the capture dialog is what the face shows:
    // the middle of the colour bars, scaled to the photo object.
    void capturedFrameIsOnTheFace() {
        using namespace fixture;
        // No frame, so the only ink inside the box can come from the photo.
        const MaskObjectSource photo{Prop(kObjPhoto, 100, 50, 400, 550, kObjNoFrame), {}};
        const auto file = File({Mask("Card", {photo}, 1016, 648, kMaskAlongWidth)});
        CTickObject ticket;
        QCOMPARE(ticket.LoadMaskFile(file.data(), int64_t(file.size())), 0);
        QCOMPARE(ticket.SelectMask(0), 0);
        const CImageDriver& driver = *ticket.GetImageDriver();
        // Counts inked dots on a 5-dot grid inside the photo box, 60 x 100 samples.
        const auto inkInPhoto = [&] {
            int dots = 0;
            for (int y = 50; y < 550; y += 5)
                for (int x = 100; x < 400; x += 5)
                    dots += driver.GetImage()[driver.DotOffset(x, y)] != 0;
            return dots;
        };
        QCOMPARE(ticket.RenderLayer(kLayerBlack), 0);
        QCOMPARE(inkInPhoto(), 0);  // nothing taken yet

        CPrinterDriver device(CPrinterDriver::kNoPort);
        AnswerCaptures(1);
        QCOMPARE(ticket.GetAcquired(device), 0);
        // The face is drawn at the mask size, 1016 x 648, on white so that untouched areas stay
        // white.
        QImage face(1016, 648, QImage::Format_RGB32);
        face.fill(Qt::white);
        {
            // The painter lives in its own block, so it ends before the image is read.
            QPainter painter(&face);
            QCOMPARE(ticket.DrawObjects(painter), 0);
        }
        // (50, 30) lies left of and above the photo box, which starts at (100, 50).
        QCOMPARE(face.pixel(50, 30), qRgb(255, 255, 255));
        // Probes 21, 156 and 260 dots into the 300-wide photo land on three different colour bars
        // of the test source.
        QVERIFY(Near(face.pixel(100 + 21, 150), 0, 255, 255));   // cyan
        QVERIFY(Near(face.pixel(100 + 156, 150), 0, 255, 0));    // green
        QVERIFY(Near(face.pixel(100 + 260, 150), 255, 0, 255));  // magenta
        // After the capture, rendering the black layer puts ink into the photo box.
        QCOMPARE(ticket.RenderLayer(kLayerBlack), 0);
        QVERIFY(inkInPhoto() > 0);
    }

    void savingCapturedPhotos() {
        const auto owner = TicketWithTwoPhotos(kMaskAlongWidth);
        CTickObject& ticket = *owner;
        CPrinterDriver device(CPrinterDriver::kNoPort);
        // Both photos are captured; photo 0 is 200 x 250.
        AnswerCaptures(2);
        QCOMPARE(ticket.GetAcquired(device), 0);
        const std::vector<uint8_t>& first = ticket.GetAcquiredPhotos().CapturedAt(0)->bytes;

        // The file name is upper-cased and ends in .BMP; the folder stays.
        const struct {
            const char *given, *written;
        } names[] = {{"photo", "PHOTO.BMP"}, {"x.jpg", "X.JPG.BMP"}, {"a.bmp", "A.BMP"}};
        for (const auto& n : names) {
            QCOMPARE(ticket.SaveAcquired((dir_ / n.given).c_str(), 0), 0);
            QCOMPARE(Bytes(dir_ / n.written), first);
        }
        // Index 1 is the second capture; there is no third, so index 2 fails.
        QCOMPARE(ticket.SaveAcquired((dir_ / "second").c_str(), 1), 0);
        QCOMPARE(ticket.SaveAcquired((dir_ / "third").c_str(), 2), VX_E_NO_TEXT);
        QCOMPARE(ticket.SaveAcquired(nullptr, 0), VX_E_NO_TEXT);
        // A 250-character name is refused with the same code as a null name.
        QCOMPARE(ticket.SaveAcquired(std::string(250, 'a').c_str(), 0), VX_E_NO_TEXT);
        // A folder that does not exist makes the file fail to open.
        QCOMPARE(ticket.SaveAcquired((dir_ / "none" / "photo").c_str(), 0), VX_E_FILE_OPEN);

        // JPEG: levels above 90 write like 90, levels 0 and 1 alike.
        const auto jpg = [&](const char* name, int32_t level) {
            return ticket.SaveAcquiredJpg((dir_ / name).c_str(), 0, level);
        };
        // Levels 90 and 95 must write identical files, as must levels 0 and 1, and level 0 must
        // write a larger file than level 90.
        QCOMPARE(jpg("l90.jpg", 90), 0);
        QCOMPARE(jpg("l95.jpg", 95), 0);
        QCOMPARE(jpg("l0.jpg", 0), 0);
        QCOMPARE(jpg("l1.jpg", 1), 0);
        QCOMPARE(Bytes(dir_ / "l95.jpg"), Bytes(dir_ / "l90.jpg"));
        QCOMPARE(Bytes(dir_ / "l1.jpg"), Bytes(dir_ / "l0.jpg"));
        QVERIFY(Bytes(dir_ / "l0.jpg").size() > Bytes(dir_ / "l90.jpg").size());
        // The JPEG keeps photo 0's width of 200.
        QCOMPARE(imaging::ReadFileInfo(dir_ / "l90.jpg")->width, 200);
        // Levels outside 0 to 100 are refused.
        QCOMPARE(jpg("x.jpg", 101), VX_E_TEXT);
        QCOMPARE(jpg("x.jpg", -1), VX_E_TEXT);
        QCOMPARE(ticket.SaveAcquiredJpg((dir_ / "x.jpg").c_str(), 2, 50), VX_E_NO_TEXT);
        // For JPEG a missing folder yields a different code than for the bitmap save.
        QCOMPARE(ticket.SaveAcquiredJpg((dir_ / "none" / "x.jpg").c_str(), 0, 50), VX_E_NO_OUTPUT);
    }

    // A mask with the monochrome flag makes both captured photos 1 bit deep.
    void monochromeMaskCapturesOneBit() {
        const auto owner = TicketWithTwoPhotos(kMaskAlongWidth | kMaskMonochromePhotos);
        CTickObject& ticket = *owner;
        CPrinterDriver device(CPrinterDriver::kNoPort);
        AnswerCaptures(2);
        QCOMPARE(ticket.GetAcquired(device), 0);
        QCOMPARE(ticket.GetPhoto(0).bitsPerPixel(), 1);
        QCOMPARE(ticket.GetPhoto(2).bitsPerPixel(), 1);
    }

    // A cancelled capture keeps nothing and ends the production.
    void cancelledCaptureAborts() {
        const auto owner = TicketWithTwoPhotos(kMaskAlongWidth);
        CTickObject& ticket = *owner;
        CPrinterDriver device(CPrinterDriver::kNoPort);
        // Progress reports go to RecordProgress so that the test can see what was reported.
        device.SetProgressFunc(RecordProgress);
        progress.clear();
        AnswerCaptures(1);  // photo 0 taken
        // Photo 1's capture dialog is cancelled instead of confirmed.
        WhenReady([] { return TopLevel<CVideoDialog>("videoDialog") != nullptr; },
                  [] { QTest::mouseClick(Button(TopLevel<CVideoDialog>("videoDialog"), "cancel"),
                                         Qt::LeftButton); });
        QCOMPARE(ticket.GetAcquired(device), VX_E_ABORTED);
        // The already confirmed photo 0 is discarded as well.
        QCOMPARE(ticket.GetAcquiredPhotos().CapturedCount(), 0);
        // The only report is PR_DONE at 0 percent.
        QCOMPARE(progress, (std::vector<std::pair<int32_t, int32_t>>{{PR_DONE, 0}}));
    }

    // Neither a frozen device nor suppressed capture opens a dialog (which
    // nobody here would answer, so a capture would end in -202).
    void frozenOrSuppressedTakesNothing() {
        const auto owner = TicketWithTwoPhotos(kMaskAlongWidth);
        CTickObject& ticket = *owner;
        CPrinterDriver device(CPrinterDriver::kNoPort);
        // A frozen device acquires nothing and still reports success.
        device.Freeze(1);
        QCOMPARE(ticket.GetAcquired(device), 0);
        device.Freeze(0);
        // Suppressing acquisition on the ticket has the same effect.
        ticket.SuppressAcquire(1);
        QCOMPARE(ticket.GetAcquired(device), 0);
        QCOMPARE(ticket.GetAcquiredPhotos().CapturedCount(), 0);
        // A ticket with no mask file also returns 0 without opening a dialog.
        CTickObject empty;
        QCOMPARE(empty.GetAcquired(device), 0);
    }

    void photoFromAFile() {
        const std::string picture = (dir_ / "face.jpg").string();
        // A 640 x 480 JPEG for the file dialog to pick.
        QVERIFY(imaging::Save(picture, testsupport::Photo(640, 480), imaging::kFormatJpeg, 24, 20));
        // Text 0 becomes the dialog title and text 3 the OK button label, as the checks below
        // show.
        QCOMPARE(VX_SetText(0, "Foto"), 0);
        QCOMPARE(VX_SetText(3, "\xDC" "bernehmen"), 0);  // Latin-1
        QString title, okText;
        bool okEnabled = false, hasPicture = false;
        // The file dialog opens first, and only after a file is chosen is the photo dialog watched
        // for; values are recorded and checked after the call returns, because a failing check
        // inside the handler would only leave the handler.
        WhenReady([] { return TopLevel<QFileDialog>("photoFile") != nullptr; }, [&] {
            QVERIFY(testsupport::ChooseFile(TopLevel<QFileDialog>("photoFile"),
                                            QString::fromStdString(picture)));
            WhenReady([] { return TopLevel<QDialog>("photoDialog") != nullptr; }, [&] {
                auto* dialog = TopLevel<QDialog>("photoDialog");
                title = dialog->windowTitle();
                okText = Button(dialog, "ok")->text();
                okEnabled = Button(dialog, "ok")->isEnabled();
                hasPicture = dialog->findChild<vendrix::PhotoView*>("pictureView")->HasPicture();
                QTest::mouseClick(Button(dialog, "ok"), Qt::LeftButton);
            });
        });
        const auto out = dir_ / "cut.jpg";
        // A last argument of 0 starts with the file dialog; success returns 1.
        QCOMPARE(VX_AcquirePhoto(out.c_str(), 0, 0, 0, 0), 1);
        // The texts are reset before any check, so a failure cannot leave them set for later
        // tests.
        VX_SetText(0, "");
        VX_SetText(3, "");
        QCOMPARE(title, QString("Foto"));
        QCOMPARE(okText, QString("Übernehmen"));
        QVERIFY(okEnabled);
        QVERIFY(hasPicture);
        const auto info = imaging::ReadFileInfo(out);
        QVERIFY(info);
        QCOMPARE(info->format, imaging::kFormatJpeg);
        QCOMPARE(QSize(info->width, info->height), QSize(307, 390));
    }

    // Both ways of ending without a photo return VX_E_DIALOG_CLOSED and write no file.
    void closedWithoutPhoto() {
        WhenReady([] { return TopLevel<QFileDialog>("photoFile") != nullptr; },
                  [] { TopLevel<QFileDialog>("photoFile")->reject(); });
        QCOMPARE(VX_AcquirePhoto((dir_ / "none.jpg").c_str(), 0, 0, 0, 0), VX_E_DIALOG_CLOSED);

        WhenReady([] { return TopLevel<QDialog>("photoDialog") != nullptr; }, [] {
            QTest::mouseClick(Button(TopLevel<QDialog>("photoDialog"), "close"), Qt::LeftButton);
        });
        // With a last argument of 1 the photo dialog opens directly, without the file dialog.
        QCOMPARE(VX_AcquirePhoto((dir_ / "none.jpg").c_str(), 0, 0, 0, 1), VX_E_DIALOG_CLOSED);
        QVERIFY(!std::filesystem::exists(dir_ / "none.jpg"));
    }

    // Live video: the middle of the camera fills the area; "Freeze" toggles
    // between the live picture and the frozen one, which "OK" takes.
    void photoFromTheCamera() {
        // Each state is recorded as three digits: OK enabled, live area visible and change button
        // visible.
        QRect window;
        QString states;
        WhenReady([] { return TopLevel<QDialog>("photoDialog") != nullptr; }, [&] {
            auto* dialog = TopLevel<QDialog>("photoDialog");
            auto* freeze = Button(dialog, "freeze");
            auto* ok = Button(dialog, "ok");
            auto* live = dialog->findChild<QGroupBox*>("videoArea");
            auto state = [&] {
                return QString("%1%2%3 ").arg(ok->isEnabled()).arg(live->isVisible())
                    .arg(Button(dialog, "change")->isVisible());
            };
            // Keeps the geometry of the live area's last child for the check after the call.
            window = live->findChildren<QWidget*>().last()->geometry();
            states += state();
            QTest::mouseClick(ok, Qt::LeftButton);  // not taken while live
            // Freezing enables OK and hides the live area; the second click returns to live video.
            QTest::mouseClick(freeze, Qt::LeftButton);
            states += state();
            QTest::mouseClick(freeze, Qt::LeftButton);
            states += state();
            // Frozen again, so OK now takes the picture.
            QTest::mouseClick(freeze, Qt::LeftButton);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        const auto out = dir_ / "camera.jpg";
        // Requests a 200 x 250 output at level 90 straight from the camera.
        QCOMPARE(VX_AcquirePhoto(out.c_str(), 200, 250, 90, 1), 1);
        QCOMPARE(states, QString("010 100 010 "));
        // A 324 x 441 area: the 640 x 480 camera moved by (158, 19).
        QCOMPARE(window, QRect(-158, -19, 324 + 158, 441 + 19));
        const auto info = imaging::ReadFileInfo(out);
        // The written picture has exactly the requested size.
        QCOMPARE(QSize(info->width, info->height), QSize(200, 250));
    }

    // A 400 x 300 picture in a 300 x 300 view at scale 0.75, cut for an
    // output twice as high as wide.
    void cutFrameFollowsTheMouse() {
        // The picture is fitted at scale min(300 / 400, 300 / 300) = 0.75 to 300 x 225 and centred
        // vertically at (300 - 225) / 2 = 37.
        vendrix::PhotoView view(nullptr, QRect(0, 0, 300, 300), testsupport::Photo(400, 300),
                                QSize(100, 200));
        QCOMPARE(view.DisplayRect(), QRect(0, 37, 300, 225));
        QCOMPARE(view.Scale(), 0.75);
        // The initial frame, 75 x 150 in the output's 1:2 ratio, is centred on the displayed
        // picture.
        QCOMPARE(view.CutFrame(), QRect(112, 75, 75, 150));

        const auto drag = [&](QPoint from, QPoint to) {
            QTest::mousePress(&view, Qt::LeftButton, {}, from);
            QTest::mouseMove(&view, to);
            QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
        };
        drag({150, 150}, {-100, 150});  // moved, pushed back inside
        // Dragging left by 250 would put the frame at x = 112 - 250 = -138, so it is clamped to 0.
        QCOMPARE(view.CutFrame(), QRect(0, 75, 75, 150));
        drag({70, 148}, {250, 148});  // right edge: width leads until the bottom
        // The picture's bottom is 37 + 225 = 262, so the height stops at 262 - 75 = 187 and the
        // width follows at half, 93.5 rounded to 94.
        QCOMPARE(view.CutFrame(), QRect(0, 75, 94, 187));
        drag({2, 257}, {2, 200});  // lower left: height leads, width to the left
        // The right edge stays at 31 + 63 = 94 and the top stays at 75.
        QCOMPARE(view.CutFrame(), QRect(31, 75, 63, 125));
        drag({33, 77}, {33, 60});  // upper left: height leads upwards
        // The bottom and right edges stay at 60 + 140 = 200 and 24 + 70 = 94.
        QCOMPARE(view.CutFrame(), QRect(24, 60, 70, 140));

        // (24 - 0) / 0.75, (60 - 37) / 0.75, 70 / 0.75 - 2, 140 / 0.75 - 2
        const imaging::Bitmap cut = view.Cut();
        // Each quotient is truncated: 23 / 0.75 = 30.67 gives 30, 93.33 - 2 gives 91 and 186.67 -
        // 2 gives 184.
        QCOMPARE(cut.image(), testsupport::Photo(400, 300).image().copy(32, 30, 91, 184));

        // Without a picture the view reports none and cuts an empty bitmap.
        vendrix::PhotoView empty(nullptr, QRect(0, 0, 100, 100), {}, QSize(100, 200));
        QVERIFY(!empty.HasPicture());
        QVERIFY(empty.Cut().isNull());
    }
};

// QTEST_MAIN creates the application object and runs each private slot as a test, starting with
// initTestCase.
QTEST_MAIN(PhotoDialogTest)
#include "photo_dialog_test.moc"

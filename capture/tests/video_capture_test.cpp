// The capture window over GStreamer sources.
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "lenscape/video_capture.h"
#include "testsupport/test_paths.h"

namespace {

// Returns the first `bytes` bytes of the file; when the file is shorter or cannot be opened, the
// rest of the string stays zero bytes.
std::string Head(const std::filesystem::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    return head;
}

}  // namespace

class VideoCaptureTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls init() before every test function, so each starts with the single default
    // source.
    void init() { qputenv("LENSCAPE_SOURCE", "videotestsrc"); }

    // Drivers are the configured sources up to the first that does not parse.
    void driversFromTheSetting() {
        // Spaces around each entry are trimmed, and "nosuchelement" ends the list, so the
        // videotestsrc after it is not counted.
        qputenv("LENSCAPE_SOURCE",
                "videotestsrc; videotestsrc pattern=ball ;nosuchelement;videotestsrc");
        QCOMPARE(CVideoCapture::GetNumberOfCaptureDrivers(), 2);
        CVideoCapture capture;
        char name[64], version[64];
        // Drivers are numbered from 0, so driver 1 is the second entry, reported trimmed; success
        // answers 1.
        QCOMPARE(capture.GetDriverDescription(name, sizeof name, version, sizeof version, 1), 1);
        QCOMPARE(QString(name), QString("videotestsrc pattern=ball"));
        QVERIFY(QString(version).startsWith("GStreamer "));
        // With an 8-byte buffer the name is cut to seven characters plus the terminating zero.
        QCOMPARE(capture.GetDriverDescription(name, 8, version, sizeof version, 1), 1);
        QCOMPARE(QString(name), QString("videote"));  // cut to the buffer
        // Index 2 is past the two drivers, as are 10 and -1; each answers 0.
        QCOMPARE(capture.GetDriverDescription(name, sizeof name, version, sizeof version, 2), 0);
        QCOMPARE(capture.GetDriverDescription(name, sizeof name, version, sizeof version, 10), 0);
        QCOMPARE(capture.GetDriverDescription(name, sizeof name, version, sizeof version, -1), 0);

        qputenv("LENSCAPE_SOURCE", "");
        // An empty setting names no source at all.
        QCOMPARE(CVideoCapture::GetNumberOfCaptureDrivers(), 0);
    }

    void withoutDriverEverythingAnswersZero() {
        CVideoCapture capture;
        QCOMPARE(capture.ConnectCaptureDriver(0), 0);  // no window yet
        // Without a parent the window takes 160 x 120.
        QCOMPARE(capture.CreateCaptureWindow(), 1);
        QCOMPARE(capture.GetCaptureWindow()->size(), QSize(160, 120));
        // The default setting gives one driver, so index 3 does not exist and every call below
        // meets an unconnected capture.
        QCOMPARE(capture.ConnectCaptureDriver(3), 0);  // no such driver
        const QPoint origin(0, 0);
        QCOMPARE(capture.IsConnected(), 0);
        QCOMPARE(capture.GetVideoStreamSize(), QSize(0, 0));
        QCOMPARE(capture.SetCapWndSizeToVideoStream(), 0);
        QCOMPARE(capture.SetCapWndPortion(&origin), 0);
        QCOMPARE(capture.SetFrameDisplayRate(15), 0);
        QCOMPARE(capture.Preview(1), 0);
        QCOMPARE(capture.GetSingleFrame(), 0);
        QCOMPARE(capture.SetCaptureFileName("x.avi", 0), 0);
        QCOMPARE(capture.CaptureSequence(), 0);
        char name[16];
        QCOMPARE(capture.GetActualDriverName(name, sizeof name), 0);
    }

    void liveWindowGrabAndSequence() {
        testsupport::TempDir dir;
        QWidget parent;
        parent.resize(200, 150);
        CVideoCapture capture;
        // With a parent, the window takes the parent's size.
        QCOMPARE(capture.CreateCaptureWindow(nullptr, &parent, "live"), 1);
        QCOMPARE(capture.GetCaptureWindow()->size(), QSize(200, 150));
        QCOMPARE(capture.ConnectCaptureDriver(0), 1);
        // videotestsrc without caps delivers 320 x 240 BGRx frames.
        QCOMPARE(capture.GetVideoStreamSize(), QSize(320, 240));
        QCOMPARE(capture.GetActualVideoFormat().pixelFormat, std::string("BGRx"));
        QCOMPARE(capture.UseOverlay(1), 0);  // GStreamer sources have none
        QCOMPARE(capture.DisplayVideoSourceDlg(), 0);
        QCOMPARE(capture.SetCapWndSizeToVideoStream(), 1);
        QCOMPARE(capture.GetCaptureWindow()->size(), QSize(320, 240));

        int frames = 0;
        // Counts only frames of the full stream size.
        capture.SetFrameCallback([&](const QImage& frame) {
            if (frame.size() == QSize(320, 240)) ++frames;
        });
        QCOMPARE(capture.SetFrameDisplayRate(50), 1);
        QCOMPARE(capture.Preview(1), 1);
        QVERIFY(capture.GetStatus().previewing);
        // QTRY_VERIFY keeps the event loop running while it polls, which lets frames arrive; it
        // fails after its default time-out.
        QTRY_VERIFY(frames >= 3);

        // Grabbing one frame ends the preview and keeps that frame for GetFrame.
        QCOMPARE(capture.GetSingleFrame(), 1);
        QVERIFY(!capture.GetStatus().previewing);
        QCOMPARE(capture.GetFrame().size(), QSize(320, 240));

        const auto file = dir / "sequence.avi";
        // With 1 as the second argument the file is created at once, 1 << 20 bytes long.
        QCOMPARE(capture.SetCaptureFileName(file.c_str(), 1), 1);
        QCOMPARE(std::filesystem::file_size(file), std::uintmax_t{1} << 20);
        QCOMPARE(capture.SetRequestedFrameRate(10), 1);
        // 10 frames per second is 1000000 / 10 = 100000 microseconds per frame.
        QCOMPARE(capture.GetParams().microSecPerFrame, 100000);
        QCOMPARE(capture.CaptureSequence(), 1);
        QVERIFY(capture.GetStatus().capturing);
        QCOMPARE(capture.Preview(1), 1);
        // Resetting the count checks that fresh frames keep arriving while recording.
        frames = 0;
        QTRY_VERIFY(frames >= 10);  // the live picture goes on while recording
        QCOMPARE(capture.CaptureStop(), 1);
        QVERIFY(!capture.GetStatus().capturing);
        // An AVI file is a RIFF file whose form type "AVI " sits at byte 8.
        const std::string head = Head(file, 12);
        QCOMPARE(head.substr(0, 4), std::string("RIFF"));
        QCOMPARE(head.substr(8, 4), std::string("AVI "));
        // Stopping a recording leaves the driver connected.
        QVERIFY(capture.IsConnected());

        capture.DisconnectCaptureDriver();
        QCOMPARE(capture.IsConnected(), 0);
    }
};

// QTEST_MAIN supplies main() and runs the private slots; the .moc include below is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(VideoCaptureTest)
#include "video_capture_test.moc"

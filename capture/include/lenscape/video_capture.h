// CVideoCapture: a capture window showing live video from a capture driver
// (a GStreamer source, see lenscape.h), with single-frame grabs and
// sequence capture into a file.
//
// Members that act on the driver do nothing and answer 0 unless a driver is
// connected; every other answer is non-zero for success. Frames are shown
// at 1:1, scrolled so that the scroll position is the window's top-left.
// All members run on the GUI thread.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "lenscape/class_api.h"

class QTimer;
class QWidget;

namespace lenscape {
class CaptureWindow;
class FramePipeline;
}  // namespace lenscape

class LS_CLASS_API CVideoCapture {
  public:
    struct DriverCaps {
        bool hasOverlay = false;
        bool hasSourceDialog = false;
        bool hasFormatDialog = false;
        bool hasDisplayDialog = false;
    };
    struct CaptureStatus {
        int imageWidth = 0, imageHeight = 0;  // the video image
        QPoint scroll;                        // of the video in the window
        bool previewing = false;
        bool overlaying = false;
        bool capturing = false;  // a sequence is being written
    };
    struct CaptureParams {
        int microSecPerFrame = 66667;  // requested rate of sequence capture
    };
    struct VideoFormat {
        int width = 0, height = 0;
        std::string pixelFormat;  // as delivered to the window ("BGRx")
    };
    struct AudioFormat {
        int formatTag = 1;  // PCM
        int channels = 1;
        int samplesPerSec = 11025;
        int bitsPerSample = 8;
    };
    using FrameCallback = std::function<void(const QImage&)>;

    CVideoCapture();
    ~CVideoCapture();
    CVideoCapture(const CVideoCapture&) = delete;
    CVideoCapture& operator=(const CVideoCapture&) = delete;

    // A visible capture window in `parent` (null: a window of its own) at
    // `rect` (right and bottom taken as width and height; null: the
    // parent's client area, or 160 x 120 without a parent). Destroys an
    // older one first.
    int CreateCaptureWindow(const QRect* rect = nullptr, QWidget* parent = nullptr,
                            const char* title = nullptr);
    void DestroyCaptureWindow();
    QWidget* GetCaptureWindow() const;

    // Connects driver `index` (disconnecting first); needs the window.
    int ConnectCaptureDriver(int index = 0);
    void DisconnectCaptureDriver();
    int IsConnected() const;

    static int GetNumberOfCaptureDrivers();
    // Name and version of driver `index` (< 0: the connected one; > 9: 0).
    int GetDriverDescription(char* name, int nameLength, char* version, int versionLength,
                             int index) const;
    int GetActualDriverName(char* name, int length) const;
    int GetActualDriverVersion(char* version, int length) const;
    // Message box "Video Driver Info" with the connected driver's name and
    // version, or "No video capture driver connected!".
    int DisplayActualDriverInfo() const;
    // GStreamer sources have no dialogs of their own: these answer 0.
    int DisplayVideoSourceDlg();
    int DisplayVideoFormatDlg();
    int DisplayVideoOutputDlg();

    QSize GetVideoStreamSize() const;
    int SetCapWndSizeToVideoStream();
    int ResizeCaptureWindow(const QRect& rect);
    int SetCapWndPortion(const QPoint* point);
    int SetFrameDisplayRate(int fps);
    int UseOverlay(int on);
    int Preview(int on);
    int SetRequestedFrameRate(int fps);
    // The sequence file, with `megabytes` reserved on disk for it.
    int SetCaptureFileName(const char* name, int megabytes);
    // Kept for sequence capture; the sequence itself is video only.
    int SetAudioFormat(const AudioFormat& format);
    int CaptureSequence();
    int CaptureStop();
    // Grabs one new frame into the window's frame buffer and stops the preview.
    int GetSingleFrame();
    int GetSingleFrameAndCopyToClipBoard();

    // The frame buffer: the frame shown last (or grabbed).
    QImage GetFrame() const;
    // Called with every frame the preview shows.
    void SetFrameCallback(FrameCallback callback);

    const DriverCaps& GetCaps() const { return caps_; }
    const CaptureStatus& GetStatus() const { return status_; }
    const CaptureParams& GetParams() const { return params_; }
    const VideoFormat& GetActualVideoFormat() const { return format_; }
    const AudioFormat& GetAudioFormat() const { return audio_; }

  private:
    int Restart(const std::string& recordTo);
    void ShowFrame(const QImage& frame);
    void PreviewTick();
    void ReadStatus();

    QPointer<lenscape::CaptureWindow> window_;
    std::unique_ptr<QTimer> previewTimer_;
    std::unique_ptr<lenscape::FramePipeline> pipeline_;
    int driver_ = -1;
    std::string driverName_, driverVersion_, driverSource_;
    DriverCaps caps_;
    CaptureStatus status_;
    CaptureParams params_;
    VideoFormat format_;
    AudioFormat audio_;
    std::string captureFile_;
    FrameCallback frameCallback_;
};

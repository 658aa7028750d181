// CVideoCapture: the capture window, its driver and its preview.
#include "lenscape/video_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "capture_drivers.h"
#include "capture_window.h"
#include "frame_pipeline.h"

using lenscape::CaptureWindow;
using lenscape::FramePipeline;

namespace {

// Bounded waits for the driver: the first frame after connecting, a grabbed
// frame, and the end of a sequence file.
constexpr int kConnectWaitMs = 5000;
// Each wait is in milliseconds and bounds a FramePipeline call, so a silent camera makes the call
// fail instead of blocking the caller's thread.
constexpr int kGrabWaitMs = 2000;
constexpr int kFinishWaitMs = 5000;
// Preview rate used until SetFrameDisplayRate is called: 1000 / 15 gives a timer interval of 66
// ms.
constexpr int kDefaultDisplayRate = 15;

// Copies at most length - 1 bytes and always terminates, truncating long text; for "abcdef" with
// length 4 the buffer gets "abc". Returns 0 only for a null buffer or a length of zero or less, so
// truncation still counts as success.
int CopyText(const std::string& text, char* buffer, int length) {
    if (!buffer || length <= 0) return 0;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

// Creates (or truncates) the file and reserves its space on disk.
bool Preallocate(const char* name, int megabytes) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Megabytes become bytes by a shift of 20, so 3 gives 3145728; a negative count is treated as
    // 0, which only creates or truncates the file.
    const off_t bytes = static_cast<off_t>(std::max(megabytes, 0)) << 20;
    const bool reserved = bytes == 0 || ::posix_fallocate(fd, 0, bytes) == 0;
    // The file is closed even when the reservation failed, and a failed close also makes the
    // result false.
    return ::close(fd) == 0 && reserved;
}

}  // namespace

// The timer exists for the object's whole life, so the other methods can start and stop it without
// null checks; each tick pulls the newest frame.
CVideoCapture::CVideoCapture() : previewTimer_(std::make_unique<QTimer>()) {
    previewTimer_->setInterval(1000 / kDefaultDisplayRate);
    QObject::connect(previewTimer_.get(), &QTimer::timeout, [this] { PreviewTick(); });
}

// The driver goes first so a running recording is finished while the pipeline still exists; the
// window is deleted afterwards.
CVideoCapture::~CVideoCapture() {
    DisconnectCaptureDriver();
    DestroyCaptureWindow();
}

int CVideoCapture::CreateCaptureWindow(const QRect* rect, QWidget* parent, const char* title) {
    DestroyCaptureWindow();
    // An explicit rectangle wins, then the parent's whole client area, and without either a 160 x
    // 120 window at the origin.
    const QRect area = rect ? *rect : parent ? parent->rect() : QRect(0, 0, 160, 120);
    window_ = new CaptureWindow(parent);
    if (title) window_->setWindowTitle(QString::fromLatin1(title));
    window_->setGeometry(area);
    window_->show();
    return 1;
}

void CVideoCapture::DestroyCaptureWindow() {
    delete window_.data();
    window_ = nullptr;
}

QWidget* CVideoCapture::GetCaptureWindow() const {
    return window_.data();
}

// Any earlier driver is dropped first, so on every failure path the object is left disconnected
// with driver_ at -1. A window must already exist, and the index is checked against a fresh driver
// list.
int CVideoCapture::ConnectCaptureDriver(int index) {
    DisconnectCaptureDriver();
    if (!window_) return 0;
    const std::vector<lenscape::CaptureDriver> drivers = lenscape::ListCaptureDrivers();
    if (index < 0 || index >= static_cast<int>(drivers.size())) return 0;
    const lenscape::CaptureDriver& driver = drivers[static_cast<std::size_t>(index)];
    pipeline_ = FramePipeline::Start(driver.source, kConnectWaitMs);
    if (!pipeline_) return 0;
    driver_ = index;
    driverName_ = driver.name;
    driverVersion_ = driver.version;
    driverSource_ = driver.source;
    caps_ = {};  // no overlay and no driver dialogs on this platform
    params_ = {};
    // Format and status are filled from the first frame Start waited for, so the stream size is
    // known as soon as connecting succeeds.
    format_ = {pipeline_->VideoSize().width(), pipeline_->VideoSize().height(),
               pipeline_->PixelFormat()};
    ReadStatus();
    window_->SetFrame(pipeline_->FirstFrame());
    return 1;
}

void CVideoCapture::DisconnectCaptureDriver() {
    previewTimer_->stop();
    // A recording in progress gets end-of-stream and a bounded wait so its file is completed
    // before the pipeline is destroyed.
    if (pipeline_ && status_.capturing) pipeline_->Finish(kFinishWaitMs);
    pipeline_.reset();
    driver_ = -1;
    driverName_.clear();
    driverVersion_.clear();
    driverSource_.clear();
    caps_ = {};
    status_ = {};
    params_ = {};
    format_ = {};
}

int CVideoCapture::IsConnected() const {
    return window_ && driver_ >= 0;
}

int CVideoCapture::GetNumberOfCaptureDrivers() {
    return static_cast<int>(lenscape::ListCaptureDrivers().size());
}

int CVideoCapture::GetDriverDescription(char* name, int nameLength, char* version,
                                        int versionLength, int index) const {
    // Listed drivers are only reachable for indices 0 to 9, however long the list is; a negative
    // index describes the connected driver instead.
    if (index > 9) return 0;
    if (index < 0) {
        if (!IsConnected()) return 0;
        // The && stops at the first failed copy, so a null name buffer leaves the version buffer
        // untouched.
        return CopyText(driverName_, name, nameLength) &&
               CopyText(driverVersion_, version, versionLength);
    }
    const auto drivers = lenscape::ListCaptureDrivers();
    if (index >= static_cast<int>(drivers.size())) return 0;
    const auto& driver = drivers[static_cast<std::size_t>(index)];
    return CopyText(driver.name, name, nameLength) &&
           CopyText(driver.version, version, versionLength);
}

int CVideoCapture::GetActualDriverName(char* name, int length) const {
    return IsConnected() ? CopyText(driverName_, name, length) : 0;
}

int CVideoCapture::GetActualDriverVersion(char* version, int length) const {
    return IsConnected() ? CopyText(driverVersion_, version, length) : 0;
}

int CVideoCapture::DisplayActualDriverInfo() const {
    const QString text = IsConnected()
                             ? QString::asprintf("Name: %s\nVersion: %s", driverName_.c_str(),
                                                 driverVersion_.c_str())
                             : QStringLiteral("No video capture driver connected!");
    // The box is shown whether or not a driver is connected; only the return value tells the
    // caller which case it was.
    QMessageBox::information(window_.data(), QStringLiteral("Video Driver Info"), text);
    return IsConnected();
}

int CVideoCapture::DisplayVideoSourceDlg() {
    return IsConnected() && caps_.hasSourceDialog;
}

int CVideoCapture::DisplayVideoFormatDlg() {
    if (!IsConnected() || !caps_.hasFormatDialog) return 0;
    ReadStatus();
    return 1;
}

int CVideoCapture::DisplayVideoOutputDlg() {
    return IsConnected() && caps_.hasDisplayDialog;
}

QSize CVideoCapture::GetVideoStreamSize() const {
    if (!IsConnected()) return {0, 0};
    return {status_.imageWidth, status_.imageHeight};
}

int CVideoCapture::SetCapWndSizeToVideoStream() {
    if (!IsConnected()) return 0;
    window_->resize(status_.imageWidth, status_.imageHeight);
    return 1;
}

int CVideoCapture::ResizeCaptureWindow(const QRect& rect) {
    if (!IsConnected()) return 0;
    window_->resize(rect.size());
    return 1;
}

int CVideoCapture::SetCapWndPortion(const QPoint* point) {
    if (!IsConnected()) return 0;
    // A null point scrolls back to the origin; the value is kept in status_ and passed on to the
    // window.
    status_.scroll = point ? *point : QPoint(0, 0);
    window_->SetScroll(status_.scroll);
    ReadStatus();
    return 1;
}

int CVideoCapture::SetFrameDisplayRate(int fps) {
    if (!IsConnected() || fps <= 0) return 0;
    // Integer division: 30 fps gives a 33 ms interval, and any rate above 1000 gives 0.
    previewTimer_->setInterval(1000 / fps);
    return 1;
}

int CVideoCapture::UseOverlay(int on) {
    // Overlaying is only turned on when the connected driver reports overlay; every other path
    // clears it, including a request to turn it off.
    if (IsConnected() && caps_.hasOverlay) {
        status_.overlaying = on != 0;
        return 1;
    }
    status_.overlaying = false;
    return 0;
}

// While overlaying, previewing is forced off and `on` switches the overlay instead; the timer runs
// only when previewing ends up true.
int CVideoCapture::Preview(int on) {
    if (!IsConnected()) return 0;
    // Overlay would bypass the window; without it the window shows the frames.
    if (status_.overlaying) {
        status_.previewing = false;
        status_.overlaying = on != 0;
    } else {
        status_.previewing = on != 0;
    }
    if (status_.previewing)
        previewTimer_->start();
    else
        previewTimer_->stop();
    ReadStatus();
    return 1;
}

int CVideoCapture::SetRequestedFrameRate(int fps) {
    if (!IsConnected() || fps <= 0) return 0;
    // Stored for the next Restart, which turns it back into frames a second: 25 fps gives 40000
    // µs.
    params_.microSecPerFrame = 1000000 / fps;
    return 1;
}

int CVideoCapture::SetCaptureFileName(const char* name, int megabytes) {
    // The file is created or truncated and its space reserved right away; a null or empty name, or
    // a failed reservation, keeps the previous file name.
    if (!IsConnected() || !name || !*name || !Preallocate(name, megabytes)) return 0;
    captureFile_ = name;
    return 1;
}

int CVideoCapture::SetAudioFormat(const AudioFormat& format) {
    if (!IsConnected()) return 0;
    audio_ = format;
    return 1;
}

int CVideoCapture::CaptureSequence() {
    // Restart swaps the live pipeline for one that also records into the file; when it fails,
    // capturing stays false.
    if (!IsConnected() || captureFile_.empty() || status_.capturing) return 0;
    if (!Restart(captureFile_)) return 0;
    status_.capturing = true;
    return 1;
}

int CVideoCapture::CaptureStop() {
    if (!IsConnected() || !status_.capturing) return 0;
    const bool finished = pipeline_->Finish(kFinishWaitMs);
    status_.capturing = false;
    // Returns 1 only when the file finished in time and the plain live pipeline came back.
    return Restart({}) && finished;
}

int CVideoCapture::GetSingleFrame() {
    if (!IsConnected()) return 0;
    // Preview is stopped so the timer cannot pull the fresh frame away; on a timeout this returns
    // 0 and preview stays off.
    previewTimer_->stop();
    status_.previewing = false;
    const QImage frame = pipeline_->PullFresh(kGrabWaitMs);
    if (frame.isNull()) return 0;
    ShowFrame(frame);
    return 1;
}

int CVideoCapture::GetSingleFrameAndCopyToClipBoard() {
    if (!GetSingleFrame() || !qGuiApp) return 0;
    // The image placed on the clipboard is the window's frame, which GetSingleFrame has just set.
    QGuiApplication::clipboard()->setImage(window_->Frame());
    return 1;
}

QImage CVideoCapture::GetFrame() const {
    return window_ ? window_->Frame() : QImage();
}

void CVideoCapture::SetFrameCallback(FrameCallback callback) {
    frameCallback_ = std::move(callback);
}

// A v4l2 camera serves one pipeline at a time: the old one ends first.
// When the new one does not start, the plain live pipeline is restarted.
int CVideoCapture::Restart(const std::string& recordTo) {
    pipeline_.reset();
    // Frames a second from the requested period: 40000 µs gives 25. At least 1, and the divisor is
    // kept at 1 or more.
    const int fps = std::max(1, 1000000 / std::max(params_.microSecPerFrame, 1));
    pipeline_ = FramePipeline::Start(driverSource_, kConnectWaitMs, recordTo, fps);
    if (pipeline_) return 1;
    // Only a failed recording start falls back to a live-only pipeline; if that fails too, or a
    // live-only start failed, the whole driver is disconnected.
    if (!recordTo.empty()) pipeline_ = FramePipeline::Start(driverSource_, kConnectWaitMs);
    if (!pipeline_) DisconnectCaptureDriver();
    return 0;
}

// The window is updated before the callback runs, so the callback sees the same frame the window
// shows.
void CVideoCapture::ShowFrame(const QImage& frame) {
    window_->SetFrame(frame);
    ReadStatus();
    if (frameCallback_) frameCallback_(frame);
}

void CVideoCapture::PreviewTick() {
    if (!pipeline_ || !window_) return;
    const QImage frame = pipeline_->PullLatest();
    // A null image means no new frame arrived since the last tick; the window keeps the old one.
    if (!frame.isNull()) ShowFrame(frame);
}

void CVideoCapture::ReadStatus() {
    if (!pipeline_) return;
    status_.imageWidth = pipeline_->VideoSize().width();
    status_.imageHeight = pipeline_->VideoSize().height();
}

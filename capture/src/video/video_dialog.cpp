// CVideoDialog: opening, the live and frozen states, and the memory image.
#include "lenscape/video_dialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "lenscape/video_capture.h"

// Shared by every dialog: once the imaging library is found it is never checked again, while a
// failed check is repeated by the next dialog.
bool CVideoDialog::leadInitialized_ = false;

namespace {

// A size that cannot hold a picture counts as none.
bool UsableSize(const LsSize* size) {
    // A null size or one with a zero or negative side falls back to kDefaultSize and leaves
    // customSize_ false, so the template layout stays unchanged.
    return size && size->cx > 0 && size->cy > 0;
}

}  // namespace

CVideoDialog::CVideoDialog(const LsSize* size, int32_t fileFormat, int32_t bitsPerPixel,
                           int32_t frameRate, QWidget* parent)
    : QDialog(parent),
      display_(UsableSize(size) ? QSize(size->cx, size->cy)
                                : QSize(kDefaultSize.cx, kDefaultSize.cy)),
      customSize_(UsableSize(size)),
      fileFormat_(fileFormat),
      bitsPerPixel_(bitsPerPixel),
      frameRate_(frameRate) {
    // The buttons are created here, so the template must be built before the signal connections
    // below.
    BuildTemplate();
    connect(grab_, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(confirm_, &QPushButton::clicked, this, [this] { OnConfirm(); });
    connect(preview_, &QPushButton::clicked, this, [this] { OnPreview(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

CVideoDialog::~CVideoDialog() {
    capture_.reset();
}

bool CVideoDialog::GuiAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Without a widget application the error code is set but never shown. Only a dialog ended by
// done(1) in OnConfirm returns 1; every other end returns 2.
int32_t CVideoDialog::DoModal() {
    if (!GuiAvailable()) {
        errorCode_ = kVideoInternal;
        return 2;
    }
    if (!OnInitDialog()) {
        capture_.reset();
        DisplayVideoError();
        return 2;
    }
    return exec() == 1 ? 1 : 2;
}

bool CVideoDialog::OnInitDialog() {
    if (!leadInitialized_) leadInitialized_ = imaging::Available();
    if (!leadInitialized_) return Fail(kVideoImagingMissing);
    // The layout is changed before the capture window is created, so the window is sized to the
    // final display area.
    if (customSize_) ModifyDlgDimension();
    capture_ = std::make_unique<CVideoCapture>();
    if (CVideoCapture::GetNumberOfCaptureDrivers() < 1) return Fail(kVideoNoDriver);
    const QRect inside(QPoint(0, 0), displayArea_->size());
    capture_->CreateCaptureWindow(&inside, displayArea_);
    if (!capture_->ConnectCaptureDriver(0)) return Fail(kVideoConnectFailed);
    // A frame rate of zero or less is refused and the capture keeps its default preview rate.
    capture_->SetFrameDisplayRate(frameRate_);
    // Runs only after a successful connect, because the visible rectangle depends on the stream
    // size.
    AdjustDisplayAndPreviewSize();
    capture_->UseOverlay(useOverlay_);
    SetLive();
    return true;
}

// Grab and Confirm occupy the same spot; one is hidden and disabled while the other is shown and
// takes the default and focus.
void CVideoDialog::SetLive() {
    confirm_->hide();
    confirm_->setEnabled(false);
    confirm_->setDefault(false);
    preview_->setEnabled(false);
    grab_->setEnabled(true);
    grab_->show();
    grab_->setDefault(true);
    grab_->setFocus();
    if (capture_) capture_->Preview(1);
}

void CVideoDialog::SetFrozen() {
    grab_->hide();
    grab_->setEnabled(false);
    grab_->setDefault(false);
    preview_->setEnabled(true);
    confirm_->setEnabled(true);
    confirm_->show();
    confirm_->setDefault(true);
    confirm_->setFocus();
    if (capture_) capture_->Preview(0);
}

void CVideoDialog::OnOk() {
    // Freezing stops the preview timer before the grab; on failure the error is shown and the
    // dialog goes live again.
    SetFrozen();
    if (GrabFrame() && GetFrameDetail()) return;
    DisplayVideoError();
    OnPreview();
}

void CVideoDialog::OnPreview() {
    SetLive();
}

void CVideoDialog::OnConfirm() {
    // The capture is released but detail_ and the memory image are kept, so the save calls still
    // work after DoModal returns.
    capture_.reset();
    done(1);
}

void CVideoDialog::OnCancel() {
    capture_.reset();
    grabbed_ = {};
    detail_ = {};
    FreeBitmapInMemory();
    done(2);
}

// Escape and the window's close button go through OnCancel, so they free the capture and images
// too.
void CVideoDialog::reject() {
    OnCancel();
}

// The frame comes straight from the capture window's frame buffer; the
// operator's clipboard is left alone.
bool CVideoDialog::GrabFrame() {
    if (!capture_ || !capture_->GetSingleFrame()) return Fail(kVideoGrabFailed);
    grabbed_ = imaging::Bitmap(capture_->GetFrame());
    if (grabbed_.isNull()) return Fail(kVideoFrameMissing);
    return true;
}

bool CVideoDialog::GetFrameDetail() {
    // Crops the grabbed frame to the visible rectangle set by AdjustDisplayAndPreviewSize, so only
    // what the display area showed is kept.
    detail_ = imaging::CopyRect(grabbed_, visible_.x(), visible_.y(), visible_.width(),
                                visible_.height());
    if (detail_.isNull()) return Fail(kVideoCopyFailed);
    return true;
}

int32_t CVideoDialog::SaveBitmapToMemory(int32_t resolution) {
    if (detail_.isNull()) return Fail(kVideoSaveFailed);
    // The old memory image is freed before any step, so a failure here leaves none at all.
    FreeBitmapInMemory();
    const QSize target = ResolutionSize(display_, resolution);
    imaging::Bitmap scaled = imaging::Resample(detail_, target.width(), target.height());
    if (scaled.isNull()) return Fail(kVideoSaveFailed);
    // detail_ is replaced by the scaled copy, so repeated calls compound: asking for a smaller
    // resolution twice shrinks the image twice.
    detail_ = std::move(scaled);
    imaging::Bitmap reduced = imaging::ReduceColours(detail_, bitsPerPixel_);
    if (reduced.isNull()) return Fail(kVideoSaveFailed);
    detail_ = std::move(reduced);
    // The 75 is the encoder quality passed to imaging::Encode.
    memory_.Set(imaging::Encode(detail_, fileFormat_, bitsPerPixel_, 75));
    if (memory_.Empty()) return Fail(kVideoSaveFailed);
    return 1;
}

int32_t CVideoDialog::SaveBitmapToFile(const char* name, int32_t format, int32_t bitsPerPixel,
                                       int32_t quality) {
    if (detail_.isNull() || !name || !*name) return Fail(kVideoSaveFailed);
    // A format or depth of zero or less falls back to the values given to the constructor.
    if (format <= 0) format = fileFormat_;
    if (bitsPerPixel <= 0) bitsPerPixel = bitsPerPixel_;
    if (!imaging::Save(name, detail_, format, bitsPerPixel, quality)) return Fail(kVideoSaveFailed);
    return 1;
}

// Records the code and yields false, which the int32_t save methods return as 0.
bool CVideoDialog::Fail(int32_t code) {
    errorCode_ = code;
    return false;
}

const char* CVideoDialog::ErrorText(int32_t code) {
    switch (code) {
        case kVideoImagingMissing:
            return "Unable to initialize LeadTools Dlls!";
        case kVideoCopyFailed:
            return "Unable to copy frame from video card!";
        case kVideoConnectFailed:
            return "Unable to connect to video driver!";
        case kVideoFrameMissing:
            return "Unable to copy bitmap from clipboard!";
        case kVideoSaveFailed:
            return "Unable to save bitmap to memory!";
        case kVideoGrabFailed:
            return "Unable to grab frame from video card!";
        case kVideoNoDriver:
            return "No video driver installed!";
        default:
            // Codes with no text of their own get a generic message when negative, and an empty
            // string when zero or positive.
            return code < 0 ? "An internal error occurred in video dialog!" : "";
    }
}

void CVideoDialog::DisplayVideoError() {
    // Only negative codes are shown, and only when showErrors_ is set; the code is reset
    // afterwards so the same error is not shown twice. The box has no parent while the dialog is
    // not yet visible, as after a failed OnInitDialog.
    if (!showErrors_ || errorCode_ >= 0) return;
    QApplication::beep();
    QMessageBox box(QMessageBox::Critical, GetErrorTitle(), GetErrorText(), QMessageBox::Ok,
                    isVisible() ? this : nullptr);
    box.setObjectName(QStringLiteral("videoError"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    errorCode_ = kVideoOk;
}

// The photo dialog and CTickObject::AcquirePhoto.
#include "photo_dialog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QPushButton>

#include "lenscape/dialog_template.h"
#include "lenscape/video_capture.h"
#include "lenscape/video_dialog.h"
#include "library_state.h"
#include "photo_factors.h"
#include "photo_view.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

namespace vendrix {
namespace {

using lenscape::DluRect;

// Output size AcquirePhoto uses for a width or height of 0 or less.
constexpr QSize kDefaultOutput(307, 390);
// AcquirePhoto rejects wider outputs with VX_E_TEXT.
constexpr int32_t kMaxOutputWidth = 1200;
constexpr int kLivePreviewFps = 4;  // a picture every 250 ms

// The client area of a group frame less its border and caption line.
QRect Inside(const QWidget* area) {
    // For example a 300 x 200 group gives the rectangle at (3, 9) of 294 x 188.
    return area->rect().adjusted(3, 9, -3, -3);
}

}  // namespace

PhotoDialog::PhotoDialog(QSize output, bool video) : output_(output), video_(video) {
    // BuildTemplate must run first: the connections need the button pointers it sets.
    BuildTemplate();
    connect(ok_, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(close_, &QPushButton::clicked, this, [this] { reject(); });
    connect(change_, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(freeze_, &QPushButton::toggled, this, [this](bool on) { OnFreeze(on); });
}

PhotoDialog::~PhotoDialog() = default;

// Dialog 131: 303 x 287 units, the picture (or live video) area on the left,
// the buttons in a column on the right; "Freeze" lies on "Change".
void PhotoDialog::BuildTemplate() {
    lenscape::ApplyTemplate(*this, "photoDialog", QStringLiteral("Photo"), 303, 287);
    ok_ = lenscape::TemplateButton(*this, "OK", "ok", {234, 237, 63, 24});
    close_ = lenscape::TemplateButton(*this, "Close", "close", {234, 265, 63, 14});
    // Change and Freeze share one place; StartVideo hides Change and shows Freeze, so they are not
    // visible together.
    change_ = lenscape::TemplateButton(*this, "Change", "change", {234, 217, 63, 14});
    freeze_ = lenscape::TemplateButton(*this, "Freeze", "freeze", {234, 217, 63, 14});
    freeze_->setCheckable(true);
    freeze_->hide();
    ok_->setDefault(true);
    pictureArea_ = new QGroupBox(this);
    pictureArea_->setObjectName(QStringLiteral("pictureArea"));
    // Both areas take the same rectangle; the mode and the freeze state decide which one is
    // visible.
    pictureArea_->setGeometry(DluRect(7, 1, 220, 279));
    videoArea_ = new QGroupBox(this);
    videoArea_->setObjectName(QStringLiteral("videoArea"));
    videoArea_->setGeometry(DluRect(7, 1, 220, 279));
    videoArea_->hide();
}

// Captions from the text slots 0..4; an empty slot keeps the template's.
void PhotoDialog::ApplyTexts() {
    // Slots 0 to 4 are read, so dialogTexts must hold at least five entries.
    const auto& texts = State().dialogTexts;
    const auto text = [&](std::size_t slot) { return QString::fromLatin1(texts[slot].c_str()); };
    if (!texts[0].empty()) setWindowTitle(text(0));
    // Slot 1 names Change, 2 Freeze, 3 OK and 4 Close.
    QPushButton* buttons[] = {change_, freeze_, ok_, close_};
    for (std::size_t slot = 1; slot <= 4; ++slot)
        if (!texts[slot].empty()) buttons[slot - 1]->setText(text(slot));
}

int PhotoDialog::Run() {
    ApplyTexts();
    // In file mode a cancelled file dialog ends Run with 0 before this dialog is shown; exec gives
    // 1 only through OnOk.
    if (video_)
        StartVideo();
    else if (!ChooseFile())
        return 0;
    return exec() == 1 ? 1 : 0;
}

void PhotoDialog::reject() {
    capture_.reset();
    done(0);
}

bool PhotoDialog::ChooseFile() {
    QFileDialog files(this);
    files.setObjectName(QStringLiteral("photoFile"));
    files.setNameFilters({QStringLiteral("JPEG(*.JPG)"), QStringLiteral("Bitmaps(*.BMP)")});
    files.setDefaultSuffix(QStringLiteral("JPG"));
    files.setFileMode(QFileDialog::ExistingFile);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty()) return false;
    // A file that fails to load still reaches ShowPicture; in file mode OK is then disabled.
    ShowPicture(imaging::Load(files.selectedFiles().first().toStdString()));
    return true;
}

void PhotoDialog::ShowPicture(imaging::Bitmap picture) {
    // The earlier view is deleted before the new one; the QPointer is null if it is already gone,
    // and deleting null does nothing.
    delete view_.data();
    view_ = new PhotoView(pictureArea_, Inside(pictureArea_), std::move(picture), output_);
    ok_->setEnabled(video_ || view_->HasPicture());
}

// The middle of the camera picture fills the video area at 1:1: the
// capture window is moved up and left by half of what the camera has more.
void PhotoDialog::StartVideo() {
    videoArea_->show();
    freeze_->show();
    pictureArea_->hide();
    change_->hide();
    ok_->setEnabled(false);
    const QRect inside = Inside(videoArea_);
    auto* frame = new QWidget(videoArea_);
    frame->setGeometry(inside);
    frame->show();
    capture_ = std::make_unique<CVideoCapture>();
    const QRect whole(QPoint(0, 0), inside.size());
    capture_->CreateCaptureWindow(&whole, frame);
    if (!capture_->ConnectCaptureDriver(0)) return;  // the live area stays empty
    capture_->SetFrameDisplayRate(kLivePreviewFps);
    const QSize camera = capture_->GetVideoStreamSize();
    // For example a 640 x 480 camera and a 428 x 441 frame give dx 106 and dy 19: the window
    // starts at (-106, -19), 534 x 460, so its right and bottom edges meet the frame's.
    const int dx = (camera.width() - inside.width()) / 2;
    const int dy = (camera.height() - inside.height()) / 2;
    capture_->GetCaptureWindow()->setGeometry(-dx, -dy, inside.width() + dx, inside.height() + dy);
    capture_->Preview(1);
}

// The frozen frame is handed to the picture view in memory.
void PhotoDialog::OnFreeze(bool frozen) {
    // Preview is paused while frozen and resumed when Freeze is released, which also hides the
    // still picture again.
    if (capture_) capture_->Preview(frozen ? 0 : 1);
    videoArea_->setVisible(!frozen);
    pictureArea_->setVisible(frozen);
    if (frozen) ShowPicture(imaging::Bitmap(capture_ ? capture_->GetFrame() : QImage()));
    ok_->setEnabled(frozen);
}

void PhotoDialog::OnOk() {
    // In video mode OK does nothing until a frame is frozen.
    if (video_ && !freeze_->isChecked()) return;
    // Without a view cut_ stays null, which AcquirePhoto reports as VX_E_HANDLE.
    if (view_) cut_ = view_->Cut();
    capture_.reset();
    done(1);
}

}  // namespace vendrix

// Checks run in order: width and quality, then the path, then the GUI; a negative width or a
// quality of 0 or less passes and takes its default. The cut is resampled to the output size and
// saved as a 24-bit JPEG; quality 80 gives factor (25500 - 20400) / 100 = 51. Returns 1 on
// success.
int32_t CTickObject::AcquirePhoto(const char* path, int32_t width, int32_t height, int32_t quality,
                                  int32_t video) {
    if (width > vendrix::kMaxOutputWidth || quality > 100) return VX_E_TEXT;
    if (!path || !*path) return VX_E_HANDLE;  // -1: no path (or below, no picture)
    if (!CVideoDialog::GuiAvailable()) return VX_E_DIALOG_CLOSED;
    const QSize output(width > 0 ? width : vendrix::kDefaultOutput.width(),
                       height > 0 ? height : vendrix::kDefaultOutput.height());
    vendrix::PhotoDialog dialog(output, video != 0);
    if (dialog.Run() != 1) return VX_E_DIALOG_CLOSED;
    if (dialog.GetCut().isNull()) return VX_E_HANDLE;
    const imaging::Bitmap photo =
        imaging::Resample(dialog.GetCut(), output.width(), output.height());
    if (!imaging::Save(path, photo, imaging::kFormatJpeg, 24, vendrix::PhotoDialogFactor(quality)))
        return VX_E_FILE_WRITE;
    return 1;
}

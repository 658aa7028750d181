// CFotoMat: the photo booth dialog, its photo list and its buttons.
#include "lenscape/foto_mat.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "lenscape/dialog_template.h"

using lenscape::DluRect;

CFotoMat::CFotoMat(QWidget* parent) : QDialog(parent) {
    // The booth list is read before the controls exist, and the connections below need the
    // pointers that BuildTemplate sets.
    CreateFotoMatList();
    BuildTemplate();
    connect(show_, &QPushButton::clicked, this, [this] { OnFotoShow(); });
    connect(left_, &QPushButton::clicked, this, [this] { OnFotoLeft(); });
    connect(right_, &QPushButton::clicked, this, [this] { OnFotoRight(); });
    // OK and Cancel end with 1 and 2, the codes DoModal passes on.
    connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
    // Every keystroke chooses the default button again, so Enter shows a typed ID or else
    // confirms.
    connect(idField_, &QLineEdit::textChanged, this, [this] { OnUpdateFotoId(); });
}

CFotoMat::~CFotoMat() = default;

// Dialog template 7001: 165 x 165 units, the picture in a frame, the ID
// field with "&Show" below it, paging and closing buttons at the bottom.
void CFotoMat::BuildTemplate() {
    lenscape::ApplyTemplate(*this, "fotoMat", QStringLiteral("Photo Selection"), 165, 165);
    auto* instruction =
        new QLabel(QStringLiteral("Please insert photo id from PhotoMat to select Picture."), this);
    instruction->setWordWrap(true);
    instruction->setGeometry(DluRect(7, 5, 151, 18));
    auto* frame = new QGroupBox(this);
    frame->setGeometry(DluRect(7, 22, 151, 98));
    picture_ = new CFotoMatBMP(this);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setGeometry(DluRect(11, 30, 143, 86));
    auto* label = new QLabel(QStringLiteral("Id:"), this);
    label->setGeometry(DluRect(7, 127, 12, 8));
    idField_ = new QLineEdit(this);
    idField_->setObjectName(QStringLiteral("photoId"));
    idField_->setGeometry(DluRect(20, 124, 86, 13));
    show_ = lenscape::TemplateButton(*this, "&Show", "show", {110, 124, 48, 14});
    left_ = lenscape::TemplateButton(*this, "&<<", "previous", {7, 144, 24, 14});
    right_ = lenscape::TemplateButton(*this, "&>>", "next", {34, 144, 24, 14});
    ok_ = lenscape::TemplateButton(*this, "&OK", "ok", {70, 144, 42, 14});
    cancel_ = lenscape::TemplateButton(*this, "&Cancel", "cancel", {116, 144, 42, 14});
    // Only the default button answers Enter, whichever button has the focus.
    for (QPushButton* b : {show_, left_, right_, ok_, cancel_}) b->setAutoDefault(false);
}

int32_t CFotoMat::DoModal() {
    // Without the image library or the picture control the dialog is never shown and the answer is
    // 2; photos_ and current_ are not reset, so a later call starts with the photos listed before.
    if (!imaging::Available() || !CFotoMatBMP::InitFunctions()) return 2;
    idField_->clear();
    UpdateDlgButtons();
    // Any other end, such as closing the window, counts as cancel.
    return exec() == 1 ? 1 : 2;
}

void CFotoMat::reject() {
    done(2);
}

// Each failing step returns silently and leaves the typed ID in the field; only a loaded photo
// clears it.
void CFotoMat::OnFotoShow() {
    photoId_ = idField_->text().toStdString();
    if (photoId_.empty()) return;
    const FotoAutomat* automat = FindAutomat(photoId_);
    if (!automat) return;
    const auto path = LocalPath(mountRoot_, *automat, photoId_);
    if (!path) return;
    imaging::Bitmap photo = imaging::Load(*path);
    if (photo.isNull()) return;
    idField_->clear();
    AddFotoToList(std::move(photo));
    // AddFotoToList has already moved current_ to the new photo, so a step of 0 just shows it.
    SetPictureDisplay(0);
}

void CFotoMat::AddFotoToList(imaging::Bitmap photo) {
    // The photo goes right after the current one: with current_ 1 in a list of 3, it lands at
    // index 2, becomes current, and the old index 2 moves to 3.
    const auto at = photos_.begin() + (current_ + 1);
    photos_.insert(at, std::move(photo));
    ++current_;
}

void CFotoMat::SetPictureDisplay(int step) {
    const int32_t next = current_ + step;
    // A step leaving the list keeps current_ as it was, but the picture and buttons are still
    // refreshed.
    if (next >= 0 && next < GetPhotoCount()) current_ = next;
    picture_->RemoveBitmap();
    if (current_ >= 0) picture_->LoadBitmap(photos_[static_cast<std::size_t>(current_)]);
    UpdateDlgButtons();
}

void CFotoMat::MakeDefault(QPushButton* button) {
    // Only these three can be default, and exactly the one passed becomes it.
    for (QPushButton* b : {show_, ok_, cancel_}) b->setDefault(b == button);
}

// The ID is read again here, so that "&Show" never stays the default over
// an emptied field (Enter then confirms the current photo).
void CFotoMat::UpdateDlgButtons() {
    photoId_ = idField_->text().toStdString();
    // Later choices win: a typed ID makes Show the default, else an existing photo makes OK, else
    // Cancel.
    QPushButton* preferred = cancel_;
    ok_->setEnabled(current_ >= 0);
    if (ok_->isEnabled()) preferred = ok_;
    left_->setEnabled(current_ > 0);
    right_->setEnabled(current_ >= 0 && current_ < GetPhotoCount() - 1);
    show_->setEnabled(!photoId_.empty());
    if (show_->isEnabled()) preferred = show_;
    MakeDefault(preferred);
    idField_->setFocus();
}

void CFotoMat::OnUpdateFotoId() {
    const bool typed = !idField_->text().isEmpty();
    show_->setEnabled(typed);
    // Same precedence as UpdateDlgButtons, without touching the paging buttons.
    MakeDefault(typed ? show_ : ok_->isEnabled() ? ok_ : cancel_);
}

int32_t CFotoMat::SaveBitmapToMemory(int32_t resolution) {
    if (current_ < 0) return 0;
    // Freed first, so a failed scaling or encoding leaves no earlier image behind.
    memory_.Free();
    imaging::Bitmap& photo = photos_[static_cast<std::size_t>(current_)];
    if (resolution != kResolutionFull) {
        const QSize target = ResolutionSize(photo.image().size(), resolution);
        imaging::Bitmap scaled = imaging::Resample(photo, target.width(), target.height());
        if (scaled.isNull()) return 0;
        // The scaled copy replaces the listed photo: a 300 x 200 photo at kResolutionHalf becomes
        // 150 x 100, and a second call makes it 75 x 50.
        photo = std::move(scaled);
    }
    // Always JPEG, 24 bits, quality 75, whatever the caller's other settings.
    memory_.Set(imaging::Encode(photo, imaging::kFormatJpeg, 24, 75));
    return memory_.Empty() ? 0 : 1;
}

int32_t CFotoMat::SaveBitmapToFile(const char* name, int32_t format, int32_t bitsPerPixel,
                                   int32_t quality) {
    if (!name || !*name || current_ < 0) return 0;
    return imaging::Save(name, photos_[static_cast<std::size_t>(current_)], format, bitsPerPixel,
                         quality);
}

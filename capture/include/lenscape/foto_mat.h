// CFotoMat: the modal photo booth dialog. The operator types the photo ID a
// booth printed, shows the photo, collects several, pages through them and
// confirms one; the caller then takes it as a JPEG file in memory or saves it.
//
// The booths are read from the registry layer, key
// "Software\Trevalt\MV618\Parameters", n = 1..16: "FotoAutomat<n>" the
// booth's host name (booths without one are left out), "Share<n>" its shared
// folder (default "FotoDir"), "BitmapType<n>" its photos' extension (default
// "JPG"). The photo \\host\share\id.ext is read from the mounted share
// <root>/host/share/id.ext, where root is "MountRoot" under the same key
// (default /mnt). The dialog shows no messages.
#pragma once

#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lenscape/class_api.h"
#include "lenscape/foto_mat_bmp.h"
#include "lenscape/imaging.h"
#include "lenscape/memory_image.h"
#include "lenscape/resolution.h"

class QLineEdit;
class QPushButton;

struct FotoAutomat {
    std::string host, share, extension;
};

class LS_CLASS_API CFotoMat : public QDialog {
  public:
    static constexpr int kMaxAutomats = 16;

    // Reads the booth table once.
    explicit CFotoMat(QWidget* parent = nullptr);
    ~CFotoMat() override;

    // 1 OK with a photo chosen, 2 cancelled or the imaging layer missing.
    // The photos stay with the dialog object after it returns.
    int32_t DoModal();

    // The current photo as a JPEG file (24 bits, factor 75), first scaled
    // to the Resolution's share of its size (which changes the listed photo).
    int32_t SaveBitmapToMemory(int32_t resolution);
    const uint8_t* GetBitmapInMemoryPointer() const { return memory_.Pointer(); }
    uint32_t GetBitmapInMemorySize() const { return memory_.Size(); }
    void FreeBitmapInMemory() { memory_.Free(); }
    int32_t SaveBitmapToFile(const char* name, int32_t format, int32_t bitsPerPixel,
                             int32_t quality);

    const std::vector<FotoAutomat>& GetFotoMatList() const { return automats_; }
    const std::filesystem::path& GetMountRoot() const { return mountRoot_; }
    int32_t GetCurrentIndex() const { return current_; }
    int32_t GetPhotoCount() const { return static_cast<int32_t>(photos_.size()); }

    // The first booth whose host name starts the ID (letter case aside).
    const FotoAutomat* FindAutomat(const std::string& id) const;
    // "\\host\share\id.ext", as the booth's own configuration names it.
    static std::string SharePath(const FotoAutomat& automat, const std::string& id);
    // <root>/host/share/id.ext (a file whose name differs only in letter
    // case when there is no such file); nullopt when any part is empty, "."
    // or "..", or holds a path separator (the path would leave the share).
    static std::optional<std::filesystem::path> LocalPath(const std::filesystem::path& root,
                                                          const FotoAutomat& automat,
                                                          const std::string& id);

  protected:
    void reject() override;

  private:
    void BuildTemplate();
    void CreateFotoMatList();
    void OnFotoShow();
    void OnFotoLeft() { SetPictureDisplay(-1); }
    void OnFotoRight() { SetPictureDisplay(+1); }
    void OnUpdateFotoId();
    void UpdateDlgButtons();
    void SetPictureDisplay(int step);
    void AddFotoToList(imaging::Bitmap photo);
    void MakeDefault(QPushButton* button);

    std::vector<FotoAutomat> automats_;
    std::filesystem::path mountRoot_;
    std::vector<imaging::Bitmap> photos_;
    int32_t current_ = -1;
    std::string photoId_;
    MemoryImage memory_;

    CFotoMatBMP* picture_;
    QLineEdit* idField_;
    QPushButton *left_, *right_, *show_, *ok_, *cancel_;
};

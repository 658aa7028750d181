// CVideoDialog: the modal capture dialog. It shows the middle of the live
// video in the shape of the display size, the operator grabs a frame ("&Ok"),
// may return to the live picture ("&Preview") and confirms ("C&onfirm");
// the caller then takes the visible part of the frame as an image file in
// memory, scaled to the display size (or a share of it).
//
// Caller's sequence: construct, DoModal; on 1 SaveBitmapToMemory, copy
// GetBitmapInMemorySize() bytes from GetBitmapInMemoryPointer(),
// FreeBitmapInMemory; destroy. Needs a QApplication (GuiAvailable()).
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <vector>

#include "lenscape/class_api.h"
#include "lenscape/imaging.h"
#include "lenscape/memory_image.h"
#include "lenscape/resolution.h"

class CVideoCapture;
class QPushButton;

// Width and height in pixels (the SIZE of the original interface).
struct LsSize {
    int32_t cx, cy;
};

// Errors of the capture dialog.
enum VideoError : int32_t {
    kVideoOk = 0,
    kVideoNoDriver = -1,
    kVideoGrabFailed = -5,
    kVideoSaveFailed = -7,
    kVideoFrameMissing = -8,
    kVideoConnectFailed = -10,
    kVideoCopyFailed = -11,
    kVideoImagingMissing = -12,
    kVideoInternal = -100,
};

class LS_CLASS_API CVideoDialog : public QDialog {
  public:
    static constexpr LsSize kDefaultSize{307, 390};

    // size null: 307 x 390 and the template's own layout; otherwise the
    // dialog is laid out around a display area of that size.
    explicit CVideoDialog(const LsSize* size = nullptr, int32_t fileFormat = imaging::kFormatBmp,
                          int32_t bitsPerPixel = 24, int32_t frameRate = 15,
                          QWidget* parent = nullptr);
    ~CVideoDialog() override;

    void ShowErrorMessages(int32_t on) { showErrors_ = on != 0; }
    void UseOverlay(int32_t on) { useOverlay_ = on != 0; }

    // 1 when the operator confirmed a frame, 2 when cancelled or when the
    // dialog could not start (no driver, driver not connected, no imaging).
    int32_t DoModal();

    // 1: memory image made (the visible frame at the Resolution's share of
    // the display size, reduced to the depth, encoded in the file format);
    // 0: no frame or encoding failed (error -7). Changes the kept frame.
    int32_t SaveBitmapToMemory(int32_t resolution);
    const uint8_t* GetBitmapInMemoryPointer() const { return memory_.Pointer(); }
    uint32_t GetBitmapInMemorySize() const { return memory_.Size(); }
    void FreeBitmapInMemory() { memory_.Free(); }
    // The visible frame as it is; format and depth <= 0 take the
    // constructor's. 1 saved, 0 failed (error -7).
    int32_t SaveBitmapToFile(const char* name, int32_t format, int32_t bitsPerPixel,
                             int32_t quality);

    int32_t GetErrorCode() const { return errorCode_; }
    QString GetErrorTitle() const { return QStringLiteral("Video Error"); }
    QString GetErrorText() const { return QString::fromLatin1(ErrorText(errorCode_)); }

    // The part of the video shown at 1:1 in a display area of `area` for a
    // display size `display`: its size and, as its top-left, the scroll
    // offset into a video of `video`.
    static QRect VisibleRect(QSize video, QSize area, QSize display);
    static const char* ErrorText(int32_t code);
    // Whether dialogs can be shown in this process (a QApplication runs).
    static bool GuiAvailable();

  protected:
    void reject() override;

  private:
    void BuildTemplate();
    void ModifyDlgDimension();
    bool OnInitDialog();
    void AdjustDisplayAndPreviewSize();
    void SetLive();
    void SetFrozen();
    void OnOk();
    void OnPreview();
    void OnConfirm();
    void OnCancel();
    bool GrabFrame();
    bool GetFrameDetail();
    bool Fail(int32_t code);
    void DisplayVideoError();
    void CenterOnScreen();

    QSize display_;
    bool customSize_;
    int32_t fileFormat_, bitsPerPixel_, frameRate_;
    bool showErrors_ = true;
    bool useOverlay_ = false;
    int32_t errorCode_ = kVideoOk;

    std::unique_ptr<CVideoCapture> capture_;
    imaging::Bitmap grabbed_, detail_;
    QRect visible_;
    MemoryImage memory_;

    QPushButton *grab_, *cancel_, *preview_, *confirm_;
    QWidget* displayArea_;

    static bool leadInitialized_;
};

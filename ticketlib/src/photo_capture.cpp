// Photos captured during production with the capture dialog.
#include "lenscape/video_dialog.h"
#include "vendrix.h"
#include "vendrix/image_driver.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace {

// Capture size when no object is given; an object's size comes from its box instead.
constexpr LsSize kSizeWithoutObject{300, 500};
constexpr int32_t kCaptureFrameRate = 15;

}  // namespace

std::vector<uint8_t> CImageDriver::AcquireVideo(const OBJ_PROPERTY* object) const {
    if (!CVideoDialog::GuiAvailable()) return {};
    // For example left 10, right 110, top 0, bottom 50 asks for 100 x 50.
    const LsSize size = object ? LsSize{object->right - object->left, object->bottom - object->top}
                               : kSizeWithoutObject;
    const int32_t bits = (mask_.flags & kMaskMonochromePhotos) ? 1 : 24;
    CVideoDialog dialog(&size, imaging::kFormatBmp, bits, kCaptureFrameRate, nullptr);
    // An empty vector means no capture: no GUI, the dialog not ended with 1, or saving the bitmap
    // failed.
    if (dialog.DoModal() != 1 || !dialog.SaveBitmapToMemory(kResolutionFull)) return {};
    const uint8_t* memory = dialog.GetBitmapInMemoryPointer();
    // The bytes are copied out before FreeBitmapInMemory, so the returned photo does not depend on
    // the dialog's buffer.
    std::vector<uint8_t> photo(memory, memory + dialog.GetBitmapInMemorySize());
    dialog.FreeBitmapInMemory();
    return photo;
}

int32_t CTickObject::GetAcquired(CPrinterDriver& driver) {
    if (driver.IsFrozen() || suppressAcquire_ || objects_.empty() || !driver_) return 0;
    photos_.RemoveCaptured();
    // k counts photo objects only and is the slot each capture is stored under; a slot already
    // loaded is not captured again.
    int32_t k = 0;
    for (const MaskObject& o : objects_) {
        if (o.prop.type != kObjPhoto) continue;
        if (!photos_.HasLoaded(k)) {
            std::vector<uint8_t> photo = driver_->AcquireVideo(&o.prop);
            if (photo.empty()) {
                // One cancelled capture discards every photo captured in this pass and reports
                // PR_DONE before returning.
                photos_.RemoveCaptured();
                driver.CheckProgress(PR_DONE, 0, -1);
                return VX_E_ABORTED;
            }
            photos_.AddCaptured(k, std::move(photo));
        }
        ++k;
    }
    return 0;
}

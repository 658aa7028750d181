// Rendering the selected mask of a ticket into a printer layer.
#include "dib.h"
#include "gui_app.h"
#include "vendrix.h"
#include "vendrix/tick_object.h"

int32_t CTickObject::RenderLayer(int32_t layer, const PhotoSource& photos,
                                 std::vector<RenderIssue>* issues) {
    CImageDriver* driver = driver_.get();
    // Without a selected mask there is no driver to render with.
    if (!driver) return VX_E_MASK_INDEX;
    vendrix::EnsureGuiApplication();
    driver->SetColor(layer);
    // The previous layer's image is removed, so each call renders from empty.
    driver->DeleteImage();
    driver->SetBarcode(integratedBarcode_.c_str());
    int32_t result = 0;
    int32_t photoNumber = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const MaskObject& o = objects_[i];
        std::span<const uint8_t> data(o.data, o.dataLength);
        CPicture photo;
        if (o.prop.type == kObjPicture) {
            // Pictures use the data prepared in SelectMask. Empty data from a non-empty object is
            // reported but still passed to the driver.
            data = std::span<const uint8_t>(pictures_[i].data(), pictures_[i].size());
            if (data.empty() && o.dataLength > 0 && issues)
                issues->push_back({static_cast<int32_t>(i), 0, vendrix::kTextPicture});
        } else if (o.prop.type == kObjPhoto) {
            // The number advances for every photo object, including skipped ones, so it matches
            // GetPhotoNumber.
            const int32_t k = photoNumber++;
            // A supplied source replaces the ticket's own photos and is drawn without the ticket's
            // tone settings.
            const std::span<const uint8_t> file = photos ? photos(k) : GetPhotoFile(k);
            // A photo object with no file is skipped without an issue.
            if (file.empty()) continue;
            photo = photos ? CPicture(file, o.prop.flags, o.prop.right - o.prop.left,
                                      o.prop.bottom - o.prop.top)
                           : GetPhoto(i);
            data = std::span<const uint8_t>(photo.data(), photo.size());
            if (data.empty()) {
                if (issues) issues->push_back({static_cast<int32_t>(i), 0, vendrix::kTextPicture});
                continue;
            }
        }
        const int32_t dots = driver->ConvertObject(o.prop, data);
        // One failing object makes the whole result VX_E_PICTURE, but the remaining objects are
        // still drawn.
        if (dots < 0) result = VX_E_PICTURE;
        // An issue is also recorded when the driver succeeds but leaves a non-empty error text.
        if (issues && (dots < 0 || *driver->GetErrorText()))
            issues->push_back({static_cast<int32_t>(i), dots, driver->GetErrorText()});
    }
    return result;
}

// The first byte chooses the object flags (scaling, turning) and a tone;
// the rest is a picture file. It goes through the imaging layer, the
// picture decoder of picture objects, and a ticket object's loaded photo
// with its monochrome conversion and its drawing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "lenscape/imaging.h"
#include "vendrix/picture.h"
#include "vendrix/tick_object.h"

namespace {

// One monochrome mask with a turned, scaled photo object.
const std::vector<uint8_t>& MonochromeMaskFile() {
    static const std::vector<uint8_t> file = [] {
        MaskSource mask{};
        mask.header.magic = kMaskMagic;
        mask.header.width = 320;
        mask.header.height = 200;
        mask.header.flags = kMaskAlongWidth | kMaskMonochromePhotos;
        OBJ_PROPERTY photo{};
        photo.type = kObjPhoto;
        photo.right = 40;
        photo.bottom = 50;
        photo.flags = kObjScale | (3 << kObjRotationShift);
        mask.objects.push_back({photo, {}});
        MASKFILE_HEADER header{};
        header.magic = kMaskFileMagic;
        return WriteMaskFile(header, {mask});
    }();
    return file;
}

void Imaging(std::span<const uint8_t> bytes, uint8_t choice) {
    imaging::ReadInfo(bytes);
    const imaging::Bitmap picture = imaging::Decode(bytes);
    if (picture.isNull() || int64_t{picture.width()} * picture.height() > (1 << 20)) return;
    const imaging::Bitmap turned = imaging::Turn(picture, 90 * (choice & 3));
    const imaging::Bitmap part = imaging::CopyRect(turned, choice, choice / 2, 64, 48);
    for (int bits : {1, 4, 8, 24})
        imaging::Encode(imaging::ReduceColours(part, bits), imaging::kFormatBmp, bits, 0);
    imaging::Encode(part, imaging::kFormatJpeg, 24, choice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    Imaging(bytes, choice);

    const int32_t flags = choice & (kObjScale | 3 << kObjRotationShift);
    const CPicture picture(bytes, flags, 33, 17, {choice & 1 ? 30 : 0, choice & 2 ? -40 : 0});
    picture.bitsPerPixel();

    CTickObject ticket;
    const auto& masks = MonochromeMaskFile();
    ticket.LoadMaskFile(masks.data(), static_cast<int64_t>(masks.size()));
    ticket.SelectMask(0);
    ticket.SetMonochromeMode(choice & 8 ? 0 : 1);
    if (ticket.LoadAcquired(bytes.data(), static_cast<int32_t>(bytes.size()), 0) == 0)
        ticket.GetPhoto(0);
    return 0;
}

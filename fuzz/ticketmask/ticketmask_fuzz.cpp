// Loads a mask file image from the fuzzer's bytes, selects each mask,
// expands the text of every text object with a few variables set, and
// renders every object of the mask: the black and a colour layer with the
// black layer packed, and the office-printer face.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "vendrix/tick_object.h"

namespace {

// Larger faces render the same code paths, only slower.
constexpr int64_t kMaxRenderedDots = int64_t{1} << 22;

// A photo for every photo object: a small one-bit bitmap file.
const uint8_t kPhoto[] = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header
    40, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0,
    0x12, 0x0B, 0, 0, 0x12, 0x0B, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,  // info header
    0, 0, 0, 0, 255, 255, 255, 0,                                // palette
    0x5A, 0, 0, 0, 0xA5, 0, 0, 0};                               // two rows

void Render(CTickObject& ticket) {
    CImageDriver* driver = ticket.GetImageDriver();
    const VxSize size = driver->GetTicketSize();
    if (int64_t{size.cx} * size.cy > kMaxRenderedDots) return;
    const CTickObject::PhotoSource photos = [](int32_t) { return std::span<const uint8_t>(kPhoto); };
    std::vector<CTickObject::RenderIssue> issues;
    driver->SetMonoMode(1);
    ticket.RenderLayer(kLayerBlack, photos, &issues);
    driver->CreateMonochromBuffer();
    driver->SetMonoMode(0);
    driver->SuppressBlack(1);
    ticket.RenderLayer(kLayerMagenta, photos, &issues);
    driver->SuppressBlack(0);
    QImage page(256, 256, QImage::Format_RGB32);
    QPainter painter(&page);
    ticket.DrawObjects(painter, photos);
}

}  // namespace

// Qt's font lookup keeps fontconfig patterns it never frees; they are not
// the renderer's and do not grow with the input.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CTickObject ticket;
    ticket.SetData(1, 1234567);
    ticket.SetData(2, 3.25);
    ticket.SetData(3, "a~b#c|d");
    ticket.SetData(4, static_cast<std::time_t>(1516802700));
    if (ticket.LoadMaskFile(data, static_cast<int64_t>(size)) != 0) return 0;
    const int32_t masks = ticket.GetNumOfMasks();
    for (int32_t m = 0; m < masks && m < 16; ++m) {
        if (ticket.SelectMask(m) != 0) continue;
        for (const MaskObject& o : ticket.GetObjects()) {
            if (o.prop.type == kObjText || o.prop.type == kObjText2)
                ticket.CreateLine(o.text().c_str());
        }
        ticket.FindPlaceholder(3);
        ticket.HasCarrierVariable();
        // Barcode texts in turn: digits, letters, none.
        static const char* const kBarcodes[] = {"0123456789", "QR text ~#|", ""};
        ticket.SetBarcode(kBarcodes[m % 3]);
        Render(ticket);
    }
    return 0;
}

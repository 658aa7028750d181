// CPrinterDriver: sending a rendered layer to the printer and printing it.
//
// Raw channel, colour layer l (1..3), W x H dots of ink 0..31:
//   ESC "GS l-1 30 X Y W H "  run-length data (layer_codec.h)  CR
//   then ESC "IS l-1" CR prints it.
// Raw channel, black layer (packed, cropped to the inked box):
//   ESC "G x y 2 bytes-per-line lines 1" CR  ESC "Z"  escaped data  CR
//   then ESC "I mode" CR (or "IB ..." with barcode verification).
// OPOS coder, black layer (geometry in OposLayoutOf below):
//   link command '@' "G" first end dots lines, then the box's bytes raw in
//   pieces of 500 and one checksum byte; "@I" prints.
// Inkora Max: ZR_DrawImage with the unpacked layer, ZR_PrintTicket.
//
// With mask flag bit 0 set the print lines run along the ticket's width,
// and the header names X, Y, W, H in the printer's order (exchanged).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <zorlink32.h>

#include "common/clock.h"
#include "library_state.h"
#include "layer_codec.h"
#include "vendrix/image_driver.h"
#include "vendrix/printer_driver.h"

namespace {

constexpr int32_t kPrintStartWait = 500;
constexpr int32_t kPrintWait = 30000;
constexpr int32_t kPrintEstimate = 7000;
constexpr int32_t kOposPiece = 500;
constexpr int32_t kOposLastLine = 380;
constexpr int32_t kOposSettle = 2000;
constexpr int32_t kDeviceProgressAt = 80;

bool AlongWidth(const CImageDriver& image) {
    return (image.GetMaskHeader().flags & kMaskAlongWidth) != 0;
}

// Geometry of the image in the printer's order: print lines and the dots
// of a line, with their offsets.
struct PrintGeometry {
    int32_t lineOffset, dotOffset, lines, dots;
};

PrintGeometry GeometryOf(const CImageDriver& image) {
    const VxSize size = image.GetTicketSize();
    const VxPoint offset = image.GetTicketOffset();
    if (AlongWidth(image)) return {offset.y, offset.x, size.cy, size.cx};
    return {offset.x, offset.y, size.cx, size.cy};
}

// The inked box after packing, in print lines and dots, the ends one past
// the last.
struct InkedBox {
    int32_t firstLine, endLine, firstDot, endDot;
    int32_t lineCount() const { return endLine - firstLine; }
    int32_t lineBytes() const { return (endDot - firstDot) / 8; }
};

// GetRealRect() names the first and last inked line and the first dots of
// the first and last inked byte (see CImageDriver::CreateMonochromBuffer).
InkedBox InkedBoxOf(const CImageDriver& image) {
    const VxRect r = image.GetRealRect();
    return {r.top, r.bottom + 1, r.left, r.right + 8};
}

void PutBigEndian16(std::vector<uint8_t>& out, int32_t value) {
    for (const int shift : {8, 0}) {
        uint8_t b[2];
        const std::size_t n = vendrix::codec::ByteOut(static_cast<uint8_t>(value >> shift),
                                                      vendrix::codec::Escaping::Opos, b);
        out.insert(out.end(), b, b + n);
    }
}

// OPOS geometry: the coder counts its lines down from the end line it is
// given; a ticket ends at line 380, and lines go in groups of eight.
struct OposLayout {
    std::vector<uint8_t> header;  // 'G', first, end line, dots, lines (escaped)
    int32_t lines;                // lines to send
};

OposLayout OposLayoutOf(const CImageDriver& image, const InkedBox& box) {
    const VxSize size = image.GetTicketSize();
    const VxPoint offset = image.GetTicketOffset();
    const bool along = AlongWidth(image);
    const int32_t first = (along ? offset.y : offset.x) + box.firstDot;
    const int32_t second = (along ? offset.x : offset.y) + size.cx - box.endLine;
    int32_t lines = (box.lineCount() + 7) / 8 * 8;
    if (second + lines > kOposLastLine) lines = std::max(kOposLastLine - second, 0);
    OposLayout layout{{'G'}, lines};
    for (const int32_t v : {first, second + lines, box.endDot - box.firstDot, lines})
        PutBigEndian16(layout.header, v);
    return layout;
}

// Line `line` of the box as sent: lines beyond the box (added by the
// rounding) are blank.
void CopyBoxLine(const CImageDriver& image, const InkedBox& box, int32_t line, uint8_t* out) {
    const std::size_t n = static_cast<std::size_t>(box.lineBytes());
    if (line < box.lineCount()) {
        std::memcpy(out, image.GetImage() + static_cast<std::size_t>(line) * n, n);
    } else {
        const bool inverted = (image.GetMaskHeader().flags & kMaskBlackInverted) != 0;
        std::memset(out, inverted ? 0xFF : 0x00, n);
    }
}

}  // namespace

int32_t CPrinterDriver::SendLayer(CImageDriver& image, int32_t x, int32_t y, int32_t a,
                                  int32_t b, const char* text) {
    barcode_ = Barcode{x, y, a, b, text ? text : ""};
    printPositionTick_ = vendrix::State().clock->SteadyMs();
    const int32_t layer = image.GetColor();
    if (Report(PR_TRANSFER, layer, 0) == 0) return VX_E_LAYER_CANCELLED;
    if (layer < kLayerBlack) {
        const int32_t r = SendColorLayer(image);
        return r == 0 ? PrintColor(layer) : r;
    }
    int32_t r = ClearBlack();
    if (r < 0) return r;
    r = IsInkoraMax() ? SendImageIMX(image) : SendMonochromeLayer(image);
    if (r == 0 && !barcode_.digits.empty() && barcode_.b > 0) r = DrawPrinterBarcode();
    return r;
}

int32_t CPrinterDriver::PrintLayer(CImageDriver& image, int32_t x, int32_t y, int32_t a,
                                   int32_t b, const char* text) {
    const int32_t r = SendLayer(image, x, y, a, b, text);
    return r == 0 ? PrintOut() : r;
}

int32_t CPrinterDriver::PrintOut() {
    const int32_t r = WaitForPrintPosition();
    return r < 0 ? r : PrintBlack();
}

int32_t CPrinterDriver::DrawPrinterBarcode() {
    const Barcode& c = barcode_;
    if (IsOpos()) return ZRO_DrawBarcode(comm_, c.x, c.y, c.a, c.b, c.digits.c_str());
    return ZR_DrawBarcode(comm_, c.x, c.y, c.a, c.b, c.digits.c_str());
}

// ---- Colour -----------------------------------------------------------------

int32_t CPrinterDriver::SendColorLayer(CImageDriver& image) {
    if (freeze_) return 0;
    const int32_t status = ErrorStatus();
    if (status != 0) return status;
    const int32_t layer = image.GetColor();
    if (layer < kLayerYellow || layer > kLayerBlack) return VX_E_LAYER;
    const PrintGeometry g = GeometryOf(image);
    char header[96];
    std::snprintf(header, sizeof header, "\x1bGS %i 30 %i %i %i %i ", layer - 1, g.lineOffset,
                  g.dotOffset, g.lines, g.dots);
    const int32_t r = SendBuffer(header);
    if (r < 0) return r;

    return SendLayerData(image.GetImage(), int64_t{g.lines} * g.dots, layer,
                         &CPrinterDriver::SendComprBuffer);
}

// The data of a layer on the raw channel, piece by piece with a report
// after each, and the CR that ends it. The printer expects every byte the
// header announced: an abort takes effect once the layer is complete.
int32_t CPrinterDriver::SendLayerData(const uint8_t* data, int64_t total, int32_t layer,
                                      int32_t (CPrinterDriver::*encoder)(const uint8_t*, int32_t)) {
    SetActiveWindow(percentStep_[0], static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    bool aborted = false;
    for (int64_t sent = 0; sent < total;) {
        const int32_t n = (this->*encoder)(
            data + sent, static_cast<int32_t>(std::min<int64_t>(total - sent, INT32_MAX)));
        if (n < 0) return n;
        if (n == 0) break;
        sent += n;
        if (Report(PR_TRANSFER, layer, sent) == 0) aborted = true;
    }
    if (HasRawChannel()) {
        const int32_t r = SendBufferData("\r", 1);
        if (r < 0) return r;
    }
    if (aborted) return VX_E_ABORTED;
    AdvanceProgress();
    return ErrorStatus();
}

int32_t CPrinterDriver::SendComprBuffer(const uint8_t* data, int32_t size) {
    uint8_t out[vendrix::codec::kColorPiece];
    const auto e = vendrix::codec::CompressColor(data, static_cast<std::size_t>(std::max(size, 0)),
                                                 out, sizeof out);
    if (HasRawChannel() && e.written > 0) {
        const int32_t r = SendBufferData(out, static_cast<int32_t>(e.written));
        if (r < 0) return r;
    }
    return static_cast<int32_t>(e.consumed);
}

int32_t CPrinterDriver::PrintColor(int32_t layer) {
    WaitForReady(kPrintStartWait);
    const int32_t r = SendCommand("IS %i", layer - 1);
    if (r < 0) return r;
    vendrix::State().clock->Sleep(10);
    return FinishPrint(layer);
}

// Waits while the printer prints a layer, then moves the progress on.
int32_t CPrinterDriver::FinishPrint(int32_t layer) {
    SetActiveWindow(percentStep_[0], kPrintEstimate);
    const int32_t r = WaitForReady(kPrintWait, PR_PRINT, layer);
    if (r < 0) return r;
    AdvanceProgress();
    return ErrorStatus();
}

// ---- Black ------------------------------------------------------------------

int32_t CPrinterDriver::SendMonochromeLayer(CImageDriver& image) {
    image.CreateMonochromBuffer();
    return IsOpos() ? SendMonochromeLayerOPOS(image) : SendMonochromeLayerLPT(image);
}

int32_t CPrinterDriver::SendMonochromeLayerLPT(CImageDriver& image) {
    if (freeze_) return 0;
    const int32_t layer = image.GetColor();
    if (layer < kLayerBlack) return VX_E_LAYER;
    const PrintGeometry g = GeometryOf(image);
    const InkedBox box = InkedBoxOf(image);
    int32_t r = SendCommand("G %i %i 2 %i %i 1", g.lineOffset + (g.lines - box.endLine),
                            g.dotOffset + box.firstDot, box.lineBytes(), box.lineCount());
    if (r < 0) return r;
    r = SendBufferData("\x1bZ", 2);
    if (r < 0) return r;

    // The inked box only: the header describes no more, and the bytes
    // behind it in the buffer are left-overs of the unpacked layer.
    return SendLayerData(image.GetImage(), int64_t{box.lineBytes()} * box.lineCount(), layer,
                         &CPrinterDriver::SendShapeBufferCompr);
}

int32_t CPrinterDriver::SendShapeBufferCompr(const uint8_t* data, int32_t size) {
    using vendrix::codec::Escaping;
    uint8_t out[vendrix::codec::kShapeBuffer];
    const Escaping escaping = IsOpos() ? Escaping::Opos : Escaping::RawChannel;
    const auto e = vendrix::codec::CompressShape(data, static_cast<std::size_t>(std::max(size, 0)),
                                                 escaping, out);
    if (e.written < 2) return 0;
    if (IsOpos()) {
        for (std::size_t i = 0; i < e.written; ++i) checksum_ += out[i];
        const int32_t r = ZR_WritePort(comm_, out, static_cast<int32_t>(e.written));
        if (r < 0) return r;
    } else if (HasRawChannel()) {
        if (SendBufferData(out, static_cast<int32_t>(e.written)) != 0) return VX_E_LAYER_SEND;
    }
    return static_cast<int32_t>(e.consumed);
}

int32_t CPrinterDriver::SendShapeBuffer(const uint8_t* data, int32_t size) {
    uint8_t out[vendrix::codec::kEscapedPiece];
    const auto e =
        vendrix::codec::EscapeShape(data, static_cast<std::size_t>(std::max(size, 0)), out);
    if (e.written < 3) return 0;
    if (HasRawChannel() && SendBufferData(out, static_cast<int32_t>(e.written)) != 0)
        return VX_E_LAYER_SEND;
    return static_cast<int32_t>(e.consumed);
}

int32_t CPrinterDriver::SendMonochromeLayerOPOS(CImageDriver& image) {
    SetActiveWindow(100, 150);
    if (freeze_) return 0;
    const int32_t layer = image.GetColor();
    if (layer < kLayerBlack) return VX_E_LAYER;
    const InkedBox box = InkedBoxOf(image);
    const OposLayout layout = OposLayoutOf(image, box);
    uint8_t answer[32];
    ZR_SetFlags(comm_, 1);
    const int32_t r = ZR_SendCommand(comm_, '@', layout.header.data(), answer,
                                     static_cast<int32_t>(layout.header.size()), sizeof answer);
    ZR_SetFlags(comm_, 0);
    if (r < 0) return r;

    // Raw lines after the header, then one checksum byte. The coder
    // expects every byte it was promised: an abort only changes the report.
    const std::size_t lineBytes = static_cast<std::size_t>(box.lineBytes());
    std::vector<uint8_t> data(static_cast<std::size_t>(layout.lines) * lineBytes);
    for (int32_t line = 0; line < layout.lines; ++line)
        CopyBoxLine(image, box, line, data.data() + static_cast<std::size_t>(line) * lineBytes);
    const int64_t total = static_cast<int64_t>(data.size());
    checksum_ = 0;
    int32_t action = PR_TRANSFER;
    for (int64_t sent = 0; sent < total; sent += kOposPiece) {
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(kOposPiece, total - sent));
        for (int32_t i = 0; i < n; ++i) checksum_ += data[static_cast<std::size_t>(sent + i)];
        const int32_t w = ZR_WritePort(comm_, data.data() + sent, n);
        if (w < 0) return w;
        if (Report(action, layer, sent / kOposPiece * 50000 / total) == 0) action = PR_ERROR;
    }
    const uint8_t check = static_cast<uint8_t>(~checksum_);
    return ZR_WritePort(comm_, &check, 1);
}

int32_t CPrinterDriver::SendImageIMX(CImageDriver& image) {
    SetActiveWindow(100, 100);
    const int32_t layer = image.GetColor();
    int32_t action = PR_TRANSFER;
    bool aborted = false;
    if (Report(action, layer, 40) == 0) {
        action = PR_ERROR;
        aborted = true;
    }
    ZR_SetMetamorphosis(comm_, metamorphose_);
    const VxSize size = image.GetTicketSize();
    const VxPoint offset = image.GetTicketOffset();
    const bool along = AlongWidth(image);
    const int32_t r = ZR_DrawImage(comm_, offset.x, offset.y, along ? size.cx : size.cy,
                                   along ? size.cy : size.cx, image.GetImage());
    if (Report(action, layer, 60) == 0) aborted = true;
    if (aborted) return VX_E_ABORTED;
    return r;
}

// ---- Printing ---------------------------------------------------------------

int32_t CPrinterDriver::PrintBlack() {
    if (IsInkoraMax()) return PrintBlackIMX();
    if (IsOpos()) return PrintBlackOPOS();
    return PrintBlackLPT();
}

int32_t CPrinterDriver::PrintBlackIMX() {
    if (progress_) progress_(PR_PRINT, kLayerBlack, kDeviceProgressAt);
    ZR_SetMetamorphosis(comm_, metamorphose_);
    if (barcodeVerify_) return ZR_PrintTicketVerify(comm_, 0, 0, barcodeVerify_, 0, 0, nullptr);
    return ZR_PrintTicket(comm_);
}

int32_t CPrinterDriver::PrintBlackOPOS() {
    if (progress_) progress_(PR_PRINT, kLayerBlack, kDeviceProgressAt);
    const int32_t r = ZRO_Print(comm_);
    // The coder reports the print done before its head is clear again.
    if (r == 0) vendrix::State().clock->Sleep(kOposSettle);
    return r;
}

int32_t CPrinterDriver::PrintBlackLPT() {
    WaitForReady(kPrintStartWait);
    const int32_t mode = (fastMode_ ? 1 : 0) + (metamorphose_ ? 4 : 0);
    const std::size_t digits = barcode_.digits.size();
    const int32_t r = digits >= 2 && digits <= 64 && barcodeVerify_
                          ? SendCommand("IB %i %i %i %i %i %s", mode, 1, barcodeVerify_ - 1,
                                        barcode_.x, barcode_.b, barcode_.digits.c_str())
                          : SendCommand("I %i", mode);
    if (r < 0) return r;
    vendrix::State().clock->Sleep(10);
    return FinishPrint(kLayerBlack);
}

int32_t CPrinterDriver::PrintVarnish() {
    return Varnish("IV");
}

int32_t CPrinterDriver::PrintVarnishBitmap() {
    return Varnish("IV 1");
}

int32_t CPrinterDriver::Varnish(const char* command) {
    if (IsInkoraMax()) return 0;
    WaitForReady(kPrintStartWait);
    const int32_t r = SendCommand("%s", command);
    if (r < 0) return r;
    vendrix::State().clock->Sleep(10);
    return FinishPrint(kLayerVarnish);
}

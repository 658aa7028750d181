// CTickObject: mask files, selection, variables and text lines.
#include "vendrix/tick_object.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "library_state.h"
#include "placeholder.h"

namespace {

// Anything shorter than the file header is rejected before parsing.
constexpr std::size_t kMinFileLength = sizeof(MASKFILE_HEADER);

// Calls `visit(number)` for the variable number of every placeholder of a
// text, in order; stops when it answers true.
template <typename Visit>
bool ForEachPlaceholder(std::string_view text, Visit visit) {
    std::size_t i = 0;
    // A placeholder runs from one '~' to the next. For example, "~Name/12~" visits 12. Scanning
    // resumes after the closing '~', so "~a/1~~b/2~" visits 1 and then 2.
    while ((i = text.find('~', i)) != std::string_view::npos) {
        const std::size_t close = text.find('~', i + 1);
        // An unclosed '~' takes the rest of the text as its body.
        const std::size_t end = close == std::string_view::npos ? text.size() : close;
        const std::string_view body =
            text.substr(i + 1, std::min(end - i - 1, vendrix::kMaxPlaceholderBody));
        const std::size_t slash = body.find('/');
        if (slash != std::string_view::npos) {
            // The number after '/' is read with atoi, so a non-numeric suffix visits 0. Bodies
            // without '/' are skipped.
            const int32_t number = std::atoi(std::string(body.substr(slash + 1)).c_str());
            if (visit(number)) return true;
        }
        if (close == std::string_view::npos) break;
        i = close + 1;
    }
    return false;
}

bool IsText(const MaskObject& o) {
    return o.prop.type == kObjText || o.prop.type == kObjText2;
}

}  // namespace

CTickObject::CTickObject(const char* path) {
    // With a null path nothing is loaded, and loadStatus_ keeps its initial value.
    if (path) loadStatus_ = LoadMaskFile(path);
}

CTickObject::~CTickObject() {
    // The library-wide current ticket is cleared so that it does not point at a destroyed object.
    if (vendrix::State().currentTicket == this) vendrix::State().currentTicket = nullptr;
}

// Only the mask data and selection are reset. Variables, photos, carrier data and barcodes are
// kept.
void CTickObject::Unload() {
    driver_.reset();
    objects_.clear();
    pictures_.clear();
    masks_.clear();
    image_.clear();
    fileHeader_ = {};
    selected_ = -1;
}

int32_t CTickObject::LoadMaskFile(const char* path) {
    // Unloading first means every failure below leaves the object with no mask file.
    Unload();
    if (!path) return VX_E_FILE_OPEN;
    std::ifstream in(path, std::ios::binary);
    if (!in) return VX_E_FILE_OPEN;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A negative tellg means the size could not be determined.
    if (length < 0) return VX_E_FILE_READ;
    if (static_cast<std::size_t>(length) < kMinFileLength) return VX_E_MASK_FILE;
    in.seekg(0, std::ios::beg);
    image_.resize(static_cast<std::size_t>(length));
    if (!in.read(reinterpret_cast<char*>(image_.data()), length)) {
        image_.clear();
        return VX_E_FILE_READ;
    }
    return Check();
}

int32_t CTickObject::LoadMaskFile(const uint8_t* buffer, int64_t length) {
    Unload();
    if (!buffer || length < static_cast<int64_t>(kMinFileLength)) return VX_E_MASK_FILE;
    // The bytes are copied into image_, so the caller's buffer is not needed afterwards.
    image_.assign(buffer, buffer + length);
    return Check();
}

int32_t CTickObject::Check() {
    // On a parse failure the image, masks and header are all reset, so no partly parsed file
    // remains.
    if (ParseMaskFile(image_, fileHeader_, masks_) != 0) {
        image_.clear();
        masks_.clear();
        fileHeader_ = {};
        return VX_E_MASK_FILE;
    }
    return 0;
}

const MASK_HEADER* CTickObject::GetMaskHeader(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= masks_.size()) return nullptr;
    // The pointer is into masks_ and stays valid until the next load or unload.
    return &masks_[static_cast<std::size_t>(index)].header;
}

const MASKFILE_HEADER* CTickObject::GetMaskFileHeader() const {
    return HasMaskFile() ? &fileHeader_ : nullptr;
}

int32_t CTickObject::SelectMask(int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= masks_.size()) return VX_E_MASK_INDEX;
    // Selecting the mask that is already selected keeps its objects, pictures and driver.
    if (index == selected_) return 0;
    objects_.clear();
    pictures_.clear();
    driver_.reset();
    // The old selection is dropped before the new one is built, so a failure leaves no mask
    // selected and driver_ null.
    selected_ = -1;
    const MaskEntry& mask = masks_[static_cast<std::size_t>(index)];
    auto driver = std::make_unique<CImageDriver>(mask.header);
    if (!driver->IsValid()) return VX_E_MASK_FILE;
    driver->SuppressBlack(suppressBlack_);
    driver->SetMonoMode(monochromeMode_);
    // The driver expands text lines through this ticket's CreateLine, and therefore through its
    // variables.
    driver->SetLineMaker([this](const char* text) { return CreateLine(text); });
    objects_ = MaskObjects(image_, mask);
    pictures_.reserve(objects_.size());
    // pictures_ stays parallel to objects_: non-picture objects get an empty CPicture, so
    // RenderLayer can index both with the same i.
    for (const MaskObject& o : objects_) {
        if (o.prop.type == kObjPicture && o.dataLength > 0)
            pictures_.emplace_back(std::span<const uint8_t>(o.data, o.dataLength), o.prop.flags,
                                   o.prop.right - o.prop.left, o.prop.bottom - o.prop.top);
        else
            pictures_.emplace_back();
    }
    // The driver and index are stored only after every step has succeeded.
    driver_ = std::move(driver);
    selected_ = index;
    return 0;
}

const CPicture& CTickObject::GetPicture(std::size_t index) const {
    // An index out of range returns a shared empty picture instead of failing.
    static const CPicture none;
    return index < pictures_.size() ? pictures_[index] : none;
}

int32_t CTickObject::SetData(int32_t number, int32_t value) {
    vars_.SetInteger(number, value);
    return 0;
}

int32_t CTickObject::SetData(int32_t number, double value) {
    vars_.SetFloat(number, value);
    return 0;
}

int32_t CTickObject::SetData(int32_t number, const char* text) {
    vars_.SetText(number, text ? text : "");
    return 0;
}

int32_t CTickObject::SetData(int32_t number, std::time_t time) {
    vars_.SetDate(number, static_cast<int64_t>(time));
    return 0;
}

BEL_ENTRY CTickObject::GetVariable(int32_t number) {
    // Carrier variables are answered from the carrier fields rather than vars_. While no carrier
    // is set they read as kVarUnknown, which differs from kVarMissing for an unset variable.
    if (IsCarrierVariable(number)) {
        if (!carrierKnown_) return {kVarUnknown, nullptr};
        switch (number) {
            case kSysSerialLow:
                return {kVarInteger, &carrierSerialLow_};
            case kSysCheckDigit:
                return {kVarInteger, &carrierCheckDigit_};
            case kSysLuhnDigit:
                return {kVarInteger, &carrierLuhnDigit_};
            case kSysChipId:
                return {kVarInteger, &carrierChipId_};
            default: {
                // The full serial is formatted in decimal into a library-wide buffer, which the
                // next such call overwrites.
                char* text = vendrix::State().serialText;
                std::snprintf(text, sizeof vendrix::State().serialText, "%llu",
                              static_cast<unsigned long long>(carrierSerial_));
                return {kVarText, text};
            }
        }
    }
    // The returned pointers point into the stored entry and change when that variable is set
    // again.
    const VAR_ENTRY* e = vars_.Find(number);
    if (!e) return {kVarMissing, nullptr};
    switch (e->type) {
        case kVarInteger:
            return {kVarInteger, &e->i};
        case kVarFloat:
            return {kVarFloat, &e->f};
        case kVarText:
            return {kVarText, e->s.c_str()};
        default:
            return {kVarDate, &e->t};
    }
}

const char* CTickObject::GetCharVariable(int32_t number) {
    char* out = vendrix::State().textForm;
    const std::string text = vars_.TextForm(number);
    // The text is cut to fit the shared buffer, and the next call overwrites it.
    const std::size_t n = std::min(text.size(), sizeof vendrix::State().textForm - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return out;
}

const char* CTickObject::CreateLine(const char* text) {
    std::string line;
    // Placeholders are filled through GetVariable, then escapes are removed. Null is returned when
    // the expansion fails.
    const bool ok = vendrix::ExpandLine(
        text ? text : "", [this](int32_t n) { return GetVariable(n); }, line);
    if (!ok) return nullptr;
    const std::string plain = UnescapeText(line);
    // The line lives in a library-wide buffer, so each call overwrites the previous line.
    char* out = vendrix::State().line;
    const std::size_t n = std::min(plain.size(), sizeof vendrix::State().line - 1);
    std::memcpy(out, plain.data(), n);
    out[n] = '\0';
    return out;
}

int32_t CTickObject::FindPlaceholder(int32_t number) const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        const MaskObject& o = objects_[i];
        // Text objects whose data is no longer than the font record hold no text and are skipped.
        if (!IsText(o) || o.dataLength <= kFontRecordSize) continue;
        // The index returned is that of the first text object naming the variable.
        if (ForEachPlaceholder(o.text(), [number](int32_t n) { return n == number; }))
            return static_cast<int32_t>(i);
    }
    return kNotFound;
}

bool CTickObject::HasCarrierVariable() const {
    for (const MaskObject& o : objects_) {
        if (IsText(o) &&
            ForEachPlaceholder(o.text(), [](int32_t n) { return IsCarrierVariable(n); }))
            return true;
    }
    return false;
}

void CTickObject::SetCarrier(uint64_t serial, int32_t chipId, int32_t checkDigit,
                             int32_t luhnDigit) {
    carrierKnown_ = true;
    carrierSerial_ = serial;
    // For example, serial 0x100000005 gives a low part of 5.
    carrierSerialLow_ = static_cast<int32_t>(serial & 0xFFFFFFFFu);
    carrierChipId_ = chipId;
    carrierCheckDigit_ = checkDigit;
    carrierLuhnDigit_ = luhnDigit;
}

void CTickObject::ForgetCarrier() {
    carrierKnown_ = false;
    // While no carrier is known, the serial holds all bits set.
    carrierSerial_ = ~uint64_t{0};
}

int32_t CTickObject::SetBarcode(int32_t x, int32_t y, int32_t a, int32_t b, const char* digits) {
    const std::string_view text = digits ? digits : "";
    // For example, "1234" is accepted, "123" gives VX_E_BARCODE_ODD and "12a4" gives
    // VX_E_BARCODE_CHAR. An empty string is accepted.
    if (text.size() % 2 != 0) return VX_E_BARCODE_ODD;
    for (char c : text)
        if (c < '0' || c > '9') return VX_E_BARCODE_CHAR;
    printerBarcode_ = {x, y, a, b, std::string(text)};
    return 0;
}

int32_t CTickObject::SetBarcode(const char* text) {
    integratedBarcode_ = text ? text : "";
    return 0;
}

void CTickObject::SetMonochromeMode(int32_t flag) {
    // The setting is kept for masks selected later and is passed to the current driver if there is
    // one.
    monochromeMode_ = flag;
    if (driver_) driver_->SetMonoMode(flag);
}

void CTickObject::SuppressBlack(int32_t flag) {
    // As with the monochrome mode, the setting survives reselection and reaches any current
    // driver.
    suppressBlack_ = flag;
    if (driver_) driver_->SuppressBlack(flag);
}

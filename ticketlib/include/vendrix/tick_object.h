// CTickObject: one loaded ticket mask file with its selected mask, the
// rendering object of that mask, the ticket variables and the switches of
// the next ticket. One lives behind each image handle.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vendrix.h"
#include "vendrix/acquired_photos.h"
#include "vendrix/image_driver.h"
#include "vendrix/mask_file.h"
#include "vendrix/picture.h"
#include "vendrix/variables.h"

struct ZRTime;
class CPrinterDriver;
class QPainter;

class VX_CLASS_API CTickObject {
  public:
    explicit CTickObject(const char* path = nullptr);
    ~CTickObject();
    CTickObject(const CTickObject&) = delete;
    CTickObject& operator=(const CTickObject&) = delete;

    // Loading and checking: 0, VX_E_FILE_OPEN, VX_E_FILE_READ, or
    // VX_E_MASK_FILE for what is no mask file.
    int32_t LoadMaskFile(const char* path);
    int32_t LoadMaskFile(const uint8_t* buffer, int64_t length);
    int32_t GetMaskFileStatus() const { return loadStatus_; }
    bool HasMaskFile() const { return !image_.empty(); }

    int32_t GetNumOfMasks() const {
        return HasMaskFile() ? static_cast<int32_t>(masks_.size()) : VX_E_MASK_FILE;
    }
    const MASK_HEADER* GetMaskHeader(int32_t index) const;
    const MASKFILE_HEADER* GetMaskFileHeader() const;
    int32_t GetCurrentMask() const { return selected_; }

    // Selects a mask and creates its rendering object: 0, VX_E_MASK_INDEX for
    // a bad index, VX_E_MASK_FILE when the mask's size cannot be rendered.
    int32_t SelectMask(int32_t index);
    CImageDriver* GetImageDriver() { return driver_.get(); }
    const std::vector<MaskObject>& GetObjects() const { return objects_; }
    // Decoded picture of object `index` of the selection (empty for others).
    const CPicture& GetPicture(std::size_t index) const;

    // Rendering. Photo objects are numbered 0, 1, ... in mask order; a
    // photo source answers the image file bytes of photo k (any format the
    // picture decoder reads), or nothing, which leaves that object out.
    // Without a photo source the ticket's own photos are drawn (GetPhoto:
    // loaded, else captured).
    using PhotoSource = std::function<std::span<const uint8_t>(int32_t photoNumber)>;
    struct RenderIssue {
        int32_t object;    // index in the mask
        int32_t result;    // ConvertObject's answer (negative: it failed)
        std::string text;  // the error text (Latin-1), may be empty
    };

    // Renders layer `layer` (1..5) of the selected mask into the image
    // driver's image, cleared first, with the integrated barcode text: 0, or
    // VX_E_MASK_INDEX without a selected mask, or VX_E_PICTURE when an
    // object failed (every object is still tried). `issues`, when given,
    // receives the failed objects and those that could not draw a picture,
    // font or barcode.
    int32_t RenderLayer(int32_t layer, const PhotoSource& photos = {},
                        std::vector<RenderIssue>* issues = nullptr);

    // Draws the selected mask in colour as on an office printer or the
    // screen, one painter unit per dot (200 per inch), objects moved by the
    // print position. Text lines that fail are left out. 0, or
    // VX_E_MASK_INDEX without a selected mask.
    int32_t DrawObjects(QPainter& painter, const PhotoSource& photos = {});

    // Ticket variables.
    int32_t SetData(int32_t number, int32_t value);
    int32_t SetData(int32_t number, double value);
    int32_t SetData(int32_t number, const char* text);
    int32_t SetData(int32_t number, std::time_t time);  // CTime: seconds since 1970
    // Local date and time; a year before 1990 becomes 1996 and a day below 1
    // becomes 1. VX_E_RANGE when the fields do not make a time.
    int32_t SetData(int32_t number, const ZRTime& time);
    void RemoveVars() { vars_.Clear(); }
    BEL_ENTRY GetVariable(int32_t number);
    const char* GetCharVariable(int32_t number);
    const TicketVariables& Variables() const { return vars_; }

    // Answer of the lookups below when there is no such object.
    static constexpr int32_t kNotFound = -1;

    // Text lines and placeholders.
    const char* CreateLine(const char* text);
    // Index of the first text object that uses placeholder `number`.
    int32_t FindPlaceholder(int32_t number) const;
    bool HasCarrierVariable() const;

    // The ticket counter in the library's profile file "Vendrix.INI"
    // (section "CONST", key "Counter", default 1): a negative value other
    // than -2 answers it, -2 counts it up and answers the new value, 0 or
    // more stores the value and answers the previous one.
    static int32_t Counter(int32_t value);

    // Fills the system variables 20000 to 20004 (now, the ticket time,
    // computer, user, counter). Without a ticket time 20001 is left alone.
    void SetSystemVariables(const ZRTime* ticketTime);

    // Carrier identity, filled by coding and read by the carrier variables.
    void SetCarrier(uint64_t serial, int32_t chipId, int32_t checkDigit, int32_t luhnDigit);
    void ForgetCarrier();

    // Reads the carrier on `driver` into the ticket variables.
    int32_t ReadTrack(CPrinterDriver& driver);

    // ---- Production ---------------------------------------------------
    // Makes one ticket on `driver`: the ticket variables go into the
    // carrier's data mask, a ticket is fed, the carrier written and the face
    // printed (as the coding and printing switches and the kind of device
    // say), the ticket ejected and counted. `time` is the ticket's date (its
    // time of day becomes 23:59:59; none: 31 December 1999); `setup` the
    // printer settings of a coder (none: the printer's own). 0 or an error.
    int32_t ProduceTicket(CPrinterDriver& driver, const ZRTime* time,
                          const PRINTER_SETUP* setup = nullptr);
    const ZRTime& GetTicketTime() const { return ticketTime_; }
    // Draws the face into the print system's page (office and card
    // printers) or a preview window ("DISPLAY").
    int32_t ProducePrnTicket(CPrinterDriver& driver);

    // Switches and settings of the next ticket.
    int32_t SetBarcode(int32_t x, int32_t y, int32_t a, int32_t b, const char* digits);
    int32_t SetBarcode(const char* text);
    void SetBarcodeZoom(int32_t zoom) { barcodeZoom_ = zoom; }
    void SetCoding(int32_t flag) { coding_ = flag; }
    void SetPrinting(int32_t flag) { printing_ = flag; }
    void SuppressBlack(int32_t flag);
    void SuppressVarnish(int32_t flag) { suppressVarnish_ = flag; }
    void SuppressAcquire(int32_t flag) { suppressAcquire_ = flag; }
    // Mono mode (a coder) or colour (a colour card printer); the rendering
    // object renders in the same mode.
    void SetMonochromeMode(int32_t flag);
    void SetPrnPosition(int32_t x, int32_t y) { prnX_ = x, prnY_ = y; }
    void SetWindowExt(int32_t x, int32_t y) { windowExtX_ = x, windowExtY_ = y; }
    // Photo intensity is kept as value * 10, contrast as it is (-100..100).
    void SetAcquiredIntensity(int32_t v) { photoIntensity_ = v * 10; }
    void SetAcquiredContrast(int32_t v) { photoContrast_ = v; }
    int32_t GetAcquiredIntensity() const { return photoIntensity_; }
    int32_t GetAcquiredContrast() const { return photoContrast_; }
    const char* GetErrorText() const { return errorText_.c_str(); }

    int32_t GetCoding() const { return coding_; }
    int32_t GetPrinting() const { return printing_; }
    int32_t IsBlackSuppressed() const { return suppressBlack_; }
    int32_t IsVarnishSuppressed() const { return suppressVarnish_; }
    int32_t IsAcquireSuppressed() const { return suppressAcquire_; }
    int32_t GetMonochromeMode() const { return monochromeMode_; }
    VxPoint GetPrnPosition() const { return {prnX_, prnY_}; }
    VxPoint GetWindowExt() const { return {windowExtX_, windowExtY_}; }
    int32_t GetBarcodeZoom() const { return barcodeZoom_; }
    const std::string& GetIntegratedBarcode() const { return integratedBarcode_; }
    struct PrinterBarcode {
        int32_t x = 0, y = 0, a = 0, b = 0;
        std::string digits;
    };
    const PrinterBarcode& GetPrinterBarcode() const { return printerBarcode_; }
    bool IsCarrierKnown() const { return carrierKnown_; }

    // ---- Photos -------------------------------------------------------
    // Loaded photos: 0; -20 number (or length) out of range; -6 the file
    // cannot be read; -9 or -20 from the monochrome conversion, which runs
    // after every load when the file's first mask asks for monochrome photos.
    int32_t LoadAcquired(const char* path, int32_t index);
    int32_t LoadAcquired(const uint8_t* bytes, int32_t length, int32_t index);
    int32_t DeleteAcquired(int32_t index);
    // Captured photo `index` (in the order taken) as it is, into the path's
    // file name upper-cased with ".BMP" added when missing: 0; -20 bad path
    // or index; -300 not created; -302 not written.
    int32_t SaveAcquired(const char* path, int32_t index) const;
    // As a JPEG file at compression level 0..100 (above 90 counts as 90):
    // 0; -2003 level; -20 path or index; -7 not decodable; -8 not written.
    int32_t SaveAcquiredJpg(const char* path, int32_t index, int32_t level) const;
    // The stand-alone photo dialog (see vendrix.h, VX_AcquirePhoto).
    static int32_t AcquirePhoto(const char* path, int32_t width, int32_t height,
                                int32_t quality, int32_t video);
    // Captures a photo for every photo object of the selected mask that has
    // no loaded photo (nothing when the device is frozen, capture is
    // suppressed or the mask has no objects): 0, or -202 when a capture gives
    // nothing (no captured photo is kept then).
    int32_t GetAcquired(CPrinterDriver& driver);
    void RemoveAcquireds() { photos_.RemoveCaptured(); }
    // Replaces loaded photo k by a Windows bitmap of 1 bit per pixel
    // (monochrome mode) or of its own depth: 0; -20 empty slot; -9 failed.
    int32_t SetAcquiredMonochrome(int32_t index);
    const AcquiredPhotos& GetAcquiredPhotos() const { return photos_; }
    // The photo number of object `index` of the selection; kNotFound for an
    // object that is no photo object.
    int32_t GetPhotoNumber(std::size_t index) const;
    // The image file of photo k: the loaded one, else the captured one;
    // empty when there is neither.
    std::span<const uint8_t> GetPhotoFile(int32_t photoNumber) const;
    // The picture to draw for photo object `index`: its loaded photo passed
    // through the picture decoder with the object's flags, else the photo
    // captured for it, with intensity and contrast applied; empty when it
    // has neither. Drawing on an office printer or the screen leaves photo
    // objects out altogether while capture is suppressed.
    CPicture GetPhoto(std::size_t index) const;

  private:
    int32_t CopyVariablesToCarrier(CPrinterDriver& driver);
    int32_t ProduceCoTicket(CPrinterDriver& driver, const PRINTER_SETUP* setup);
    int32_t SendPrintData(CPrinterDriver& driver);
    // Writes the carrier with the ticket time and keeps its identity.
    int32_t CodeCarrier(CPrinterDriver& driver);
    // Reads the carrier's identity when a placeholder needs it.
    int32_t LearnCarrier(CPrinterDriver* driver);
    void TakeCarrierIdentity(int32_t track, uint64_t serial);
    bool HasVarnishLayer() const;
    void Unload();
    int32_t ConvertLoadedPhoto(int32_t index);
    int32_t Check();

    std::vector<uint8_t> image_;
    MASKFILE_HEADER fileHeader_{};
    std::vector<MaskEntry> masks_;
    int32_t loadStatus_ = 0;

    int32_t selected_ = -1;
    std::vector<MaskObject> objects_;
    std::vector<CPicture> pictures_;
    std::unique_ptr<CImageDriver> driver_;

    TicketVariables vars_;

    int32_t coding_ = 1, printing_ = 1;
    int32_t suppressBlack_ = 0, suppressVarnish_ = 0, suppressAcquire_ = 0;
    int32_t monochromeMode_ = 1;
    PrinterBarcode printerBarcode_;
    std::string integratedBarcode_;
    int32_t prnX_ = 0, prnY_ = 0;
    int32_t windowExtX_ = 0, windowExtY_ = 0;
    int32_t barcodeZoom_ = 0;
    int32_t photoIntensity_ = 0, photoContrast_ = 0;
    AcquiredPhotos photos_;
    std::string errorText_;

    ZRTime ticketTime_{59, 59, 23, 31, 11, 99};
    bool carrierKnown_ = false;
    uint64_t carrierSerial_ = ~uint64_t{0};
    int32_t carrierSerialLow_ = -1;
    int32_t carrierChipId_ = 0, carrierCheckDigit_ = 0, carrierLuhnDigit_ = 0;
};

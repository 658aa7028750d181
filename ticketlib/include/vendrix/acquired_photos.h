// The photos of a ticket object: photos loaded by the caller, one slot per
// photo number, and photos captured during the last production.
//
// Photo number k is the k-th photo object (type 2) of the selected mask.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vendrix/class_api.h"

struct CapturedPhoto {
    int32_t photoNumber;
    std::vector<uint8_t> bytes;  // a Windows bitmap file of the object's size
};

class VX_CLASS_API AcquiredPhotos {
  public:
    static constexpr int32_t kMaxPhotoNumber = 100;
    static constexpr int64_t kMinLength = 10;
    static constexpr int64_t kMaxLength = 10'000'000;

    // Stores the bytes in slot k, adding empty slots up to it.
    void Put(int32_t k, std::vector<uint8_t> bytes);
    // The bytes of slot k; empty for an empty or missing slot.
    std::span<const uint8_t> Loaded(int32_t k) const;
    bool HasLoaded(int32_t k) const { return !Loaded(k).empty(); }
    // Empties slot k (the slot stays); false when there is no slot k.
    bool Clear(int32_t k);
    int32_t SlotCount() const { return static_cast<int32_t>(loaded_.size()); }
    void ClearAll() { loaded_.clear(); }

    void AddCaptured(int32_t k, std::vector<uint8_t> bytes);
    // The captured photo `index` in the order taken, or null.
    const CapturedPhoto* CapturedAt(int32_t index) const;
    // The photo captured for photo number k, or null.
    const CapturedPhoto* CapturedFor(int32_t k) const;
    int32_t CapturedCount() const { return static_cast<int32_t>(captured_.size()); }
    void RemoveCaptured() { captured_.clear(); }

  private:
    std::vector<std::vector<uint8_t>> loaded_;
    std::vector<CapturedPhoto> captured_;
};

// Loaded and captured photos of a ticket object.
#include "vendrix/acquired_photos.h"

// A negative k is ignored; when k is not below SlotCount(), loaded_ is resized to k + 1 entries
// first. The new entries are empty, so Put(3, …) into one slot leaves slots 1 and 2 empty.
void AcquiredPhotos::Put(int32_t k, std::vector<uint8_t> bytes) {
    if (k < 0) return;
    if (k >= SlotCount()) loaded_.resize(static_cast<std::size_t>(k) + 1);
    loaded_[static_cast<std::size_t>(k)] = std::move(bytes);
}

std::span<const uint8_t> AcquiredPhotos::Loaded(int32_t k) const {
    if (k < 0 || k >= SlotCount()) return {};
    return loaded_[static_cast<std::size_t>(k)];
}

bool AcquiredPhotos::Clear(int32_t k) {
    if (k < 0 || k >= SlotCount()) return false;
    // Swapping with a temporary frees the bytes, not just the size. The slot itself stays, so
    // later photo numbers keep their slots.
    std::vector<uint8_t>().swap(loaded_[static_cast<std::size_t>(k)]);
    return true;
}

void AcquiredPhotos::AddCaptured(int32_t k, std::vector<uint8_t> bytes) {
    // Captured photos stay in the order taken. The same k may be added twice.
    captured_.push_back({k, std::move(bytes)});
}

const CapturedPhoto* AcquiredPhotos::CapturedAt(int32_t index) const {
    if (index < 0 || index >= CapturedCount()) return nullptr;
    return &captured_[static_cast<std::size_t>(index)];
}

// When k was captured more than once, the first capture is the one answered.
const CapturedPhoto* AcquiredPhotos::CapturedFor(int32_t k) const {
    for (const CapturedPhoto& photo : captured_)
        if (photo.photoNumber == k) return &photo;
    return nullptr;
}

// An image file held in memory for the caller (the original's global
// memory block): valid until it is freed or made again.
#pragma once

#include <cstdint>
#include <vector>

class MemoryImage {
  public:
    void Set(std::vector<uint8_t> bytes) { bytes_ = std::move(bytes); }
    bool Empty() const { return bytes_.empty(); }
    const uint8_t* Pointer() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }
    void Free() { std::vector<uint8_t>().swap(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

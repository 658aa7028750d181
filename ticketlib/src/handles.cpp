// Device table (handles 0..15) and ticket table (handles 16..31).
#include "handles.h"

#include "vendrix.h"
#include "vendrix/printer_driver.h"
#include "vendrix/tick_object.h"

namespace vendrix {
namespace {

// Takes the lowest empty slot. With all kSlots full it returns VX_E_HANDLE, and the object is
// destroyed with its parameter.
template <typename Object>
int32_t AddTo(std::array<std::unique_ptr<Object>, kSlots>& table, std::unique_ptr<Object> object) {
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        if (!table[static_cast<std::size_t>(slot)]) {
            table[static_cast<std::size_t>(slot)] = std::move(object);
            return slot;
        }
    }
    return VX_E_HANDLE;
}

}  // namespace

CPrinterDriver* Device(int32_t handle) {
    if (handle < 0 || handle >= kSlots) return nullptr;
    return State().devices[static_cast<std::size_t>(handle)].get();
}

CTickObject* Ticket(int32_t handle) {
    // Ticket handles are shifted by kFirstImageHandle: with tickets at 16..31, handle 20 is slot
    // 4.
    const int32_t slot = handle - kFirstImageHandle;
    if (slot < 0 || slot >= kSlots) return nullptr;
    return State().tickets[static_cast<std::size_t>(slot)].get();
}

bool HasFreeDeviceSlot() {
    for (const auto& d : State().devices)
        if (!d) return true;
    return false;
}

int32_t AddDevice(std::unique_ptr<CPrinterDriver> device) {
    return AddTo(State().devices, std::move(device));
}

int32_t AddTicket(std::unique_ptr<CTickObject> ticket) {
    const int32_t slot = AddTo(State().tickets, std::move(ticket));
    // An error is passed on unshifted, so it stays negative.
    return slot < 0 ? slot : slot + kFirstImageHandle;
}

int32_t Close(int32_t handle) {
    // Device and ticket handle ranges do not overlap, so at most one branch matches.
    if (Device(handle)) {
        State().devices[static_cast<std::size_t>(handle)].reset();
        return 0;
    }
    if (Ticket(handle)) {
        State().tickets[static_cast<std::size_t>(handle - kFirstImageHandle)].reset();
        return 0;
    }
    return VX_E_HANDLE;
}

// Unknown devices give none. Key gives the device's constant A.
std::optional<int32_t> Resolve(int32_t device, ZrHandle which) {
    const CPrinterDriver* d = Device(device);
    if (!d) return std::nullopt;
    switch (which) {
        case ZrHandle::Comm:
            return d->GetCommHandle();
        case ZrHandle::Track:
            return d->GetTrackHandle();
        case ZrHandle::Key:
            return d->GetConstantA();
    }
    // This is reached only for a value outside the three enumerators.
    return std::nullopt;
}

}  // namespace vendrix

// The two handle tables behind the C interface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "library_state.h"

class CPrinterDriver;
class CTickObject;

namespace vendrix {

// Which Zorlink32 value a forwarder puts in place of the device handle.
enum class ZrHandle { Comm, Track, Key };

CPrinterDriver* Device(int32_t handle);
CTickObject* Ticket(int32_t handle);

bool HasFreeDeviceSlot();

// Stores an object in the lowest free slot: the handle, or VX_E_HANDLE when
// full.
int32_t AddDevice(std::unique_ptr<CPrinterDriver> device);
int32_t AddTicket(std::unique_ptr<CTickObject> ticket);
// Frees a slot of either kind: 0, or VX_E_HANDLE for a bad handle.
int32_t Close(int32_t handle);

// The Zorlink32 handle (or mask-table key) of a device; none for a bad one.
std::optional<int32_t> Resolve(int32_t device, ZrHandle which);

}  // namespace vendrix

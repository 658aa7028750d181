// The paper ticket of a Windows-printer station (PrintTicketOnWindowsPrinter):
// the ticket mask file "GC000020.TED" of the station's folder, filled from a
// produce reply and produced through the ticket library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "binding/library_binding.h"
#include "mirandol/server/records.h"
#include "settings/station_settings.h"

namespace mirandol::issue {

inline constexpr const char* kTicketMaskFile = "GC000020.TED";

// Masks of the ticket mask file.
enum TicketMask : int32_t { kNormalTicket = 1, kTestTicket = 3, kDepositTicket = 8 };

// Variables of the ticket mask file the station fills (I whole number,
// C text, T date and time).
enum TicketVariable : int32_t {
    kVarSerial = 10003,          // I srnr
    kVarFirstName = 10010,       // C vorn
    kVarLastName = 10011,        // C nacn
    kVarCardType = 10012,        // C lika
    kVarPersonType = 10013,      // C reka
    kVarLocation = 10014,        // C hotl
    kVarValidFrom = 10020,       // T fdat, when not zero
    kVarValidTo = 10021,         // T tdat, when not zero
    kVarMediumId = 10028,        // C mdid
    kVarProgramVersion = 10100,  // C
    kVarCommunity = 10101,       // I profile gemd
    kVarCustomer = 10102,        // I profile kndn as a number (0 when not one)
    kVarMemberNumber = 10103,    // I profile numr
    kVarReserved = 10104,        // I 0
    kVarPositionX = 10105,       // I profile xpos + "X Korrekur"
    kVarPositionY = 10106,       // I profile ypos + "Y Korrekur"
};

// Everything the print takes from the station.
struct PaperTicketStation {
    const LibraryBinding* binding = nullptr;
    int32_t deviceHandle = -1;
    const StationSettings* settings = nullptr;
    const server::TProfile* profile = nullptr;
    std::filesystem::path folder;
    std::string programVersion;
};

struct PaperTicketJob {
    bool deposit = false;
    bool test = false;
    int32_t srnr = 0;
    server::TTicketResponse ticket;
};

struct PrintOutcome {
    bool printed = false;
    int32_t result = 0;  // the last library result
    std::string reason;  // why it could not be tried at all; empty otherwise
};

// Steps 1 to 6: the printer selected, the mask file loaded with its mask
// chosen and its variables and integrated code set, coding off, printing on,
// the print position and the strobe times. The image handle (to be closed
// by the caller), or a negative result.
int32_t PrepareTicketImage(const PaperTicketStation& station, const PaperTicketJob& job);

// PrintTicketOnWindowsPrinter: prepares the image, produces the ticket with
// the fixed ticket date 30 March 2017 and closes the image again.
PrintOutcome PrintTicketOnWindowsPrinter(const PaperTicketStation& station,
                                         const PaperTicketJob& job);

}  // namespace mirandol::issue

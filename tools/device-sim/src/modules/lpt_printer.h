// A ticket printer on the parallel port's raw channel, reached through a
// pseudo-terminal or FIFO: the host writes ESC <command text> CR, the
// printer answers with a decimal number and CR.
//
//   "KE"            error status: "0", "8004" busy, "n text" printer error,
//                   "8104" after "V_20" without memory extension,
//                   "1504 digits" right after "KX" (a barcode read)
//   "KA n"          value n: 1 print strobe, 2 erase strobe, 3 head
//                   resistance, 4 head temperature, 5/6 MM strobes,
//                   13 trays, 14 preheating time-out
//   "KA 1 l" / "KA 2 l"   contrast / intensity, all five layers: "c c c c c"
//   "+$C l v" / "+$L l v" set contrast / intensity of layer l (0..4)
//   "KP" / "KP 1"   "1604 a b" ticket position / "1604 in-position"
//   "KU 1"          "2304 property"
//   "KV n" / "?D"   firmware version texts
//   "KS", "KO n", "KH n"   one answer each ("1", "0", "0")
//   "KT"            head resistances, 16 raw bytes (or text, see below)
//   "ZR" / "."      hand the channel to the reader / back (also clears errors)
//   "KL" data       firmware: every byte until the host pauses (300 ms)
//   layers          see lpt_transfers.cpp; "IS l", "I m", "IB ..." print
//   everything else (drawing, transport, test cards) is recorded and
//   answered through the error status.
#pragma once

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "layer_decoders.h"
#include "modules/printed_face.h"

namespace devsim {

// The decimal numbers of a command text from position `at` on.
std::vector<int> lptNumbers(const std::string& command, std::size_t at);

class LptPrinter {
  public:
    // The bytes a host wrote; returns the bytes to send back.
    Bytes consume(ByteView bytes);

    // Printed faces go to "lpt-NNNN.png" in this folder.
    void setFaceFolder(std::filesystem::path folder) { faceFolder_ = std::move(folder); }

    // Scripting: the next `count` status answers say busy; the next status
    // answer reports printer error `number` with `text`.
    void setBusy(int count) { busy_ = count; }
    void setError(int number, const std::string& text);
    void setValue(int index, int value);
    void setBarcode(const std::string& digits) { barcode_ = digits; }
    // The next contrast or intensity query is answered with this text.
    void setNextSettingAnswer(std::string text) { nextSettingAnswer_ = std::move(text); }
    // "KT" answers blank-separated decimal numbers instead of raw bytes.
    void setResistancesAsText(bool on) { resistancesAsText_ = on; }
    // The answer to "KV n" (default "LPT-FW n.80").
    void setVersion(int n, std::string text) { versions_[n] = std::move(text); }

    const std::vector<std::string>& commands() const { return commands_; }
    // "ZR" handed the channel to the reader ("." takes it back).
    bool readerOn() const { return readerOn_; }
    std::vector<std::string> show() const;
    void reset();

  private:
    enum class Phase { Command, ColourData, ColourEnd, BlackData, Firmware };

    // A layer that came over the wire and waits for its print command.
    struct Transfer {
        int end = 0, firstDot = 0, lines = 0, width = 0;  // width: dots or bytes per line
        Bytes data;
        bool present = false;
    };

    void commandByte(std::uint8_t b, Bytes& out);
    void finishCommand(Bytes& out);
    std::string answer(const std::string& command);
    std::string status();
    std::string settingAnswer(const std::string& command);
    void setting(const std::string& command);

    // lpt_transfers.cpp
    bool startColour(const std::string& header);
    void startBlack(const std::string& command);
    std::size_t transferBytes(ByteView bytes);
    void finishColour();
    void finishBlack();
    void print(const std::string& command);
    void saveFace();

    Phase phase_ = Phase::Command;
    Bytes partial_;
    bool afterEsc_ = false;
    std::vector<std::string> commands_;
    int busy_ = 0;
    std::deque<std::string> errors_;
    int values_[16] = {0, 100, 100, 812, 61, 100, 100, 0, 0, 0, 0, 0, 0, 2, 30, 0};
    std::array<int, 5> contrast_{10, 10, 10, 10, 10};
    std::array<int, 5> intensity_{10, 10, 10, 10, 10};
    std::string nextSettingAnswer_;
    std::map<int, std::string> versions_;
    bool resistancesAsText_ = false;
    bool inPosition_ = false;
    bool readerOn_ = false;
    bool headDown_ = false;
    bool memoryCheck_ = false;
    bool barcodePending_ = false;
    std::string barcode_ = "4006381333931";
    int printed_ = 0;
    int testCards_ = 0;
    int varnished_ = 0;

    // Layers on their way and on the card.
    std::unique_ptr<ColorLayerDecoder> colourDecoder_;
    std::unique_ptr<ShapeDecoder> blackDecoder_;
    int colourPass_ = 0;
    Transfer incoming_;
    std::optional<Transfer> pendingBlackHeader_;
    std::array<Transfer, 3> colourLayers_;
    Transfer blackLayer_;
    PrintedFace face_;
    std::filesystem::path faceFolder_;
    std::string lastPng_;
    int colourTransfers_ = 0, blackTransfers_ = 0, brokenTransfers_ = 0;
    std::size_t firmwareBytes_ = 0;
    std::chrono::steady_clock::time_point lastFirmwareByte_;
};

}  // namespace devsim

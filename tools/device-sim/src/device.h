// The simulated device: its settings, its behaviour modules, the faults
// armed on it and the log of the wire. One device serves every transport at
// once (TCP, pseudo-terminal, packet socket); each connection has its own
// link session, all of them share this state. Everything runs on the one
// event-loop thread, so nothing here is locked.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "faults.h"
#include "module.h"
#include "wire_log.h"

namespace devsim {

// Reader families: plain (older command forms), BLL4 (extended command
// forms) and SIO (extended forms spoken in SIO frames).
enum class Family { Plain, Bll4, Sio };
// Which link frame forms a plain or BLL4 device accepts; auto answers each
// frame in the form it came in.
enum class FrameChoice { Auto, Ascii, Binary };

std::optional<Family> familyByName(const std::string& name);
std::string familyName(Family family);
std::optional<FrameChoice> frameChoiceByName(const std::string& name);
std::string frameChoiceName(FrameChoice choice);

struct DeviceSettings {
    std::uint8_t address = 1;
    std::uint32_t deviceNumber = 4711;
    std::string versionText = "Readomat SIM V5.80";
    Family family = Family::Plain;
    FrameChoice frames = FrameChoice::Auto;
    // Pause between acknowledgement and answer.
    std::chrono::milliseconds answerDelay{0};
    // SIO devices answer later: the host drops its input for about 300 ms
    // after an empty acknowledgement, so an earlier answer would be lost.
    std::chrono::milliseconds sioDelay{450};
    // While a USB device works on a command it sends a keep-alive packet this
    // often (0 = never).
    std::chrono::milliseconds usbKeepAlive{500};
};

// A link session as the device sees it: something it can send an answer to
// without being asked (a carrier shown to an enabled reader, say).
class Session {
  public:
    virtual ~Session() = default;
    virtual void sendUnsolicited(const Answer& answer) = 0;
};

class Device {
  public:
    explicit Device(DeviceSettings settings) : settings_(std::move(settings)) {}

    // Throws std::logic_error when a letter or USB code is already taken.
    void addModule(std::unique_ptr<Module> module);
    Module* module(std::string_view name) const;
    // The module serving a raw byte channel ("lpt"), or none.
    Module* channelOwner(std::string_view channel) const;
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    DeviceSettings& settings() { return settings_; }
    const DeviceSettings& settings() const { return settings_; }
    bool bll4() const { return settings_.family != Family::Plain; }

    // The reply to one command, with any armed fault applied. Letters no
    // module owns are rejected with "R".
    Reply dispatch(const Request& request);
    // Raw bytes announced by the reply to a command with `letter`.
    void dispatchRaw(std::uint8_t letter, ByteView bytes);
    // The packets answering a USB command code other than the link carriage;
    // nullopt when no module owns the code.
    std::optional<UsbReply> dispatchUsb(std::uint8_t code, ByteView data);

    FaultTable& faults() { return faults_; }
    WireLog& wireLog() { return wireLog_; }

    // The session that sent the latest command receives unsolicited answers.
    void setActiveSession(Session* session) { active_ = session; }
    void forgetSession(Session* session) {
        if (active_ == session) active_ = nullptr;
    }
    // False when no host is connected.
    bool sendUnsolicited(const Answer& answer);

    // State file: device settings and each module's part. Loading a missing
    // file is not an error. Saving writes a new file and renames it, so a
    // crash never leaves half a file.
    void setStateFile(std::filesystem::path path) { stateFile_ = std::move(path); }
    const std::filesystem::path& stateFile() const { return stateFile_; }
    void loadState();
    void saveState() const;
    // Modules call this after changing what they keep in the state file.
    void stateChanged() const {
        if (!stateFile_.empty()) saveState();
    }

    // Where printers write the faces they print: the folder set with the
    // control command "output DIR", else the state file's folder, else the
    // current folder.
    void setFaceFolder(std::filesystem::path folder) { faceFolder_ = std::move(folder); }
    std::filesystem::path faceFolder() const;

    // Clears faults and the wire log and resets every module.
    void reset();

  private:
    DeviceSettings settings_;
    std::vector<std::unique_ptr<Module>> modules_;
    Module* byLetter_[256] = {};
    Module* byUsbCode_[256] = {};
    FaultTable faults_;
    WireLog wireLog_;
    Session* active_ = nullptr;
    std::filesystem::path stateFile_;
    std::filesystem::path faceFolder_;
};

}  // namespace devsim

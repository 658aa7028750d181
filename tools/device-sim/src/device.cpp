/*
 * Implements the device: value-name tables for families and frame choices, registration of modules
 * into letter and USB-code lookup tables, command dispatch with armed faults applied, and the JSON
 * state file. addModule fills byLetter_ and byUsbCode_, which dispatch, dispatchRaw and
 * dispatchUsb then index directly by the incoming byte. The modules_ vector owns the modules and
 * keeps them in the order added, which is the order used for lookup by name, reset and state.
 * loadState lays whatever the file holds over the current settings, and saveState writes the whole
 * state back through a temporary file.
 */
#include "device.h"

#include <fstream>
#include <stdexcept>

namespace devsim {

namespace {
// Linear search of a value-name table with case-sensitive comparison; nullopt when no name
// matches, so callers can keep their current value.
template <typename Enum, std::size_t N>
std::optional<Enum> byName(const std::pair<Enum, const char*> (&table)[N],
                           const std::string& name) {
    for (const auto& [value, text] : table)
        if (name == text) return value;
    return std::nullopt;
}
// Reverse lookup; a value missing from the table yields "?" instead of throwing.
template <typename Enum, std::size_t N>
std::string nameOf(const std::pair<Enum, const char*> (&table)[N], Enum value) {
    for (const auto& [v, text] : table)
        if (v == value) return text;
    return "?";
}

// These names are what saveState writes under "mode" and "frames" and what loadState accepts back.
const std::pair<Family, const char*> kFamilies[] = {
    {Family::Plain, "plain"}, {Family::Bll4, "bll4"}, {Family::Sio, "sio"}};
const std::pair<FrameChoice, const char*> kFrameChoices[] = {
    {FrameChoice::Auto, "auto"}, {FrameChoice::Ascii, "ascii"}, {FrameChoice::Binary, "binary"}};
}  // namespace

std::optional<Family> familyByName(const std::string& name) {
    return byName(kFamilies, name);
}
std::string familyName(Family family) {
    return nameOf(kFamilies, family);
}
std::optional<FrameChoice> frameChoiceByName(const std::string& name) {
    return byName(kFrameChoices, name);
}
std::string frameChoiceName(FrameChoice choice) {
    return nameOf(kFrameChoices, choice);
}

void Device::addModule(std::unique_ptr<Module> module) {
    for (char c : module->letters()) {
        // The cast to uint8_t keeps a letter above 127 from indexing the table with a negative
        // char.
        auto& slot = byLetter_[static_cast<std::uint8_t>(c)];
        if (slot)
            throw std::logic_error("letter " + std::string(1, c) + " claimed by " +
                                   std::string(slot->name()) + " and " +
                                   std::string(module->name()));
        // Only a raw pointer goes into the table; the module stays owned by modules_, which it
        // joins at the end, and its address does not change when the unique_ptr is moved.
        slot = module.get();
    }
    for (std::uint8_t code : module->usbCodes()) {
        auto& slot = byUsbCode_[code];
        if (slot)
            throw std::logic_error("USB code claimed twice by " + std::string(module->name()));
        slot = module.get();
    }
    modules_.push_back(std::move(module));
}

// Linear search by name; among duplicate names the module added first wins, and nullptr means
// none.
Module* Device::module(std::string_view name) const {
    for (const auto& m : modules_)
        if (m->name() == name) return m.get();
    return nullptr;
}

Module* Device::channelOwner(std::string_view channel) const {
    // An empty channel never matches, not even a module whose channel() is empty, so modules
    // without a raw channel are never returned.
    for (const auto& m : modules_)
        if (!channel.empty() && m->channel() == channel) return m.get();
    return nullptr;
}

Reply Device::dispatch(const Request& request) {
    // Consumes one count of the first matching fault before anything runs, so a fault with
    // remaining 1 affects exactly this command. For kinds whose commandRuns() is false (Silent,
    // Refuse, Reject, Status, UsbError) the module is skipped and the faulty reply is built from
    // an empty Reply.
    std::optional<Fault> fault = faults_.take(request.letter, request.form == WireForm::Usb);
    if (fault && !fault->commandRuns()) return applyFault(*fault, Reply{});
    Module* owner = byLetter_[request.letter];
    // A letter no module owns gets the reject answer "R"; a running fault such as Delay or Echo is
    // still applied on top of it.
    Reply reply = owner ? owner->handle(*this, request) : Reply::answer('R');
    return fault ? applyFault(*fault, std::move(reply)) : reply;
}

void Device::dispatchRaw(std::uint8_t letter, ByteView bytes) {
    // Bytes for a letter nobody owns are dropped without a reply.
    if (Module* owner = byLetter_[letter]) owner->handleRaw(*this, letter, bytes);
}

std::optional<UsbReply> Device::dispatchUsb(std::uint8_t code, ByteView data) {
    Module* owner = byUsbCode_[code];
    if (!owner) return std::nullopt;
    return owner->handleUsb(*this, code, data);
}

// Only the session last set active receives the answer; forgetSession clears it when that session
// goes away.
bool Device::sendUnsolicited(const Answer& answer) {
    if (!active_) return false;
    active_->sendUnsolicited(answer);
    return true;
}

// Precedence: an explicit face folder, then the folder holding the state file (for
// "/tmp/sim/state.json" that is "/tmp/sim"), then the current directory.
std::filesystem::path Device::faceFolder() const {
    if (!faceFolder_.empty()) return faceFolder_;
    if (!stateFile_.empty()) return stateFile_.parent_path();
    return std::filesystem::current_path();
}

void Device::reset() {
    faults_.clear();
    wireLog_.clear();
    for (auto& m : modules_) m->reset();
}

void Device::loadState() {
    // Without a state file, or when the file does not exist yet, the current settings and module
    // states stay as they are.
    if (stateFile_.empty() || !std::filesystem::exists(stateFile_)) return;
    std::ifstream in(stateFile_);
    nlohmann::json state = nlohmann::json::parse(in);  // throws on a broken file
    const nlohmann::json& dev = state.value("device", nlohmann::json::object());
    // Each setting falls back to its current value when the file lacks it, so a partial file
    // overrides only what it names.
    settings_.address = dev.value("address", settings_.address);
    settings_.deviceNumber = dev.value("deviceNumber", settings_.deviceNumber);
    settings_.versionText = dev.value("version", settings_.versionText);
    // An unknown "mode" or "frames" name makes the lookup return nullopt and leaves the setting
    // unchanged.
    if (auto f = familyByName(dev.value("mode", familyName(settings_.family))))
        settings_.family = *f;
    if (auto f = frameChoiceByName(dev.value("frames", frameChoiceName(settings_.frames))))
        settings_.frames = *f;
    const nlohmann::json& modules = state.value("modules", nlohmann::json::object());
    // Modules absent from the file keep their current state; entries under names no module has are
    // ignored.
    for (auto& m : modules_) {
        auto it = modules.find(std::string(m->name()));
        if (it != modules.end()) m->loadState(*it);
    }
}

void Device::saveState() const {
    if (stateFile_.empty()) return;
    nlohmann::json state;
    state["device"] = {{"address", settings_.address},
                       {"deviceNumber", settings_.deviceNumber},
                       {"version", settings_.versionText},
                       {"mode", familyName(settings_.family)},
                       {"frames", frameChoiceName(settings_.frames)}};
    nlohmann::json modules = nlohmann::json::object();
    for (const auto& m : modules_) {
        nlohmann::json part = m->saveState();
        // A module whose saveState returns null gets no entry, so the next loadState leaves that
        // module untouched.
        if (!part.is_null()) modules[std::string(m->name())] = std::move(part);
    }
    state["modules"] = std::move(modules);
    std::filesystem::path temp = stateFile_;
    temp += ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << state.dump(2) << '\n';
        // Checked after writing, so a full disk or an unwritable folder throws before rename and
        // the previous state file stays in place.
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, stateFile_);
}

}  // namespace devsim

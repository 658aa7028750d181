/*
 * Collects every operator text in order for the JSON output, returns the --yes answer to questions
 * and refuses the settings dialog. The waiting window closes itself on the injected clock.
 * Person-data values live in an index-keyed map that CreatePersonFields seeds and the command
 * overwrites. Pre-production runs by replaying the run's next-card handler while the view's timer
 * flag stays set.
 */
#include "cli_view.h"

#include <QCoreApplication>
#include <cstdio>

#include "station/pre_production.h"

namespace mirandolcli {

CliView::CliView(bool answerYes, double timeoutSeconds, common::Clock& clock)
    : answerYes_(answerYes), timeoutSeconds_(timeoutSeconds), clock_(clock) {}

void CliView::Say(const std::string& text) {
    // Only an immediate repeat is dropped: "A", "B", "A" keeps all three. An empty text never
    // enters the list.
    if (text.empty() || (!messages_.empty() && messages_.back() == text)) return;
    messages_.push_back(text);
}

std::optional<mirandol::SettingsDialogValues> CliView::RunSettingsDialog(
    const mirandol::SettingsDialogValues&) {
    // Returning no values answers the dialog as cancelled.
    Say("Login");  // the settings dialog's caption: the station would ask here
    return std::nullopt;
}

void CliView::ShowUpdateStatus(const std::string& text) {
    if (reportUpdates_) Say(text);
}

bool CliView::InformationQuestion(const std::string& text) {
    Say(text);
    return answerYes_;
}

void CliView::ShowWaiting() {
    waiting_ = true;
    waitingSince_ = clock_.SteadyMs();
}

bool CliView::WaitingVisible() {
    // With --timeout 2.5 the window closes once 2500 steady milliseconds have passed since
    // ShowWaiting. A timeout of 0 closes it at the first check.
    if (waiting_ && clock_.SteadyMs() - waitingSince_ >= static_cast<int64_t>(timeoutSeconds_ * 1000))
        waiting_ = false;  // nobody came: "abbrechen"
    return waiting_;
}

// Keys at or beyond fields.size() keep whatever they held. A list with no items gets "-1" instead
// of position "0".
void CliView::CreatePersonFields(const std::vector<mirandol::issue::TMasken>& fields) {
    // Lists start with their first item selected.
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields_[i] = fields[i].kind == mirandol::issue::FieldKind::List ||
                             fields[i].kind == mirandol::issue::FieldKind::ListBox
                         ? (fields[i].items.empty() ? "-1" : "0")
                         : "";
}

std::string CliView::PersonFieldValue(std::size_t index) {
    const auto it = fields_.find(index);
    return it == fields_.end() ? std::string() : it->second;
}

void CliView::ProcessEvents() {
    // The ticket library may post work to the application object.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

// One line per card on standard error, so a long run shows how far it got.
void CliView::PreProductionCardDone(const mirandol::PreProducedCard& c) {
    // A card of type 3 with serial "0042" is printed as "3-0042".
    const std::string card = std::to_string(c.card.type) + "-" + c.card.serial;
    if (c.counted)
        std::fprintf(stderr, "preproduce: %d/%d %s %s: %s\n", c.produced, c.total, card.c_str(),
                     c.reference.c_str(), c.status.c_str());
    else if (!c.status.empty())
        std::fprintf(stderr, "preproduce: %d/%d %s: %s\n", c.produced, c.total, card.c_str(),
                     c.status.c_str());
    else
        std::fprintf(stderr, "preproduce: %d/%d aborted\n", c.produced, c.total);
    std::fflush(stderr);
}

// The flag is cleared only by StopNextCardTimer, so the loop ends only when the run stops its own
// timer.
void CliView::RunPreProduction(mirandol::PreProduction& run) {
    while (nextCardDue_) run.tNextCardTimer();
}

}  // namespace mirandolcli

#include "PickerController.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

#include "BatchBounds.h"
#include "Odds.h"
#include "TicketBatch.h"

namespace numbrado {

std::string BatchAnnouncement(std::uint32_t tickets, const std::string& odds) {
  return GroupDigits(tickets) + (tickets == 1 ? " ticket. " : " tickets. ") + odds;
}

std::uint32_t PickerController::SystemClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  // Wraps after 2106, as the 32-bit seed the generators take.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(seconds));
}

PickerController::PickerController(PickerView& view, ProfileStore& profile, Clock clock)
    : view_(view), profile_(profile), clock_(std::move(clock)) {}

void PickerController::OnInitDialog() {
  if (drawing_) return;
  catalogue_ = BuildCatalogue();
  for (std::size_t i = 0; i < catalogue_.size(); ++i) {
    const std::int32_t position = view_.AddLottery(catalogue_[i].label);
    view_.SetLotteryData(position, static_cast<std::int32_t>(i));
  }

  view_.SelectLottery(StartLottery(profile_, catalogue_.size()));

  algorithms_.minimal = view_.AddAlgorithm(kMinimalName);
  algorithms_.recommended = view_.AddAlgorithm(kRecommendedName);
  algorithms_.standard = view_.AddAlgorithm(kStandardName);
  view_.SelectAlgorithm(StartAlgorithm(profile_, algorithms_));

  fields_.seed = clock_();
  generators_.Reseed(fields_.seed);
  fields_.tickets = StartTickets(profile_);
  CopyLottery();
  view_.WriteFields(fields_);
  OnDoItNow();
}

void PickerController::OnDoItNow() {
  if (drawing_) return;  // a click queued before the inputs were disabled
  view_.ReadFields(fields_);  // a refused field was reported; go on with what is in effect
  Draw();
}

void PickerController::OnApply() {
  if (drawing_) return;
  view_.ReadFields(fields_);
  generators_.Reseed(fields_.seed);
  OnDoItNow();
}

void PickerController::OnSelchangeLottery() {
  if (drawing_) return;
  view_.ReadFields(fields_);
  CopyLottery();
  view_.WriteFields(fields_);
  OnDoItNow();
}

void PickerController::OnOK() {
  profile_.WriteInt(kPickerSection, kLotteryEntry, view_.GetLotterySelection());
  profile_.WriteInt(kPickerSection, kAlgorithmEntry, view_.GetAlgorithmSelection());
  // The count in effect: text typed since the last exchange is not read here.
  profile_.WriteInt(kPickerSection, kPollsEntry, static_cast<std::int32_t>(fields_.tickets));
  abort_ = true;
}

void PickerController::OnCloseRefused() { abort_ = false; }

GeneratorKind PickerController::SelectedKind() { return algorithms_.KindAt(view_.GetAlgorithmSelection()); }

void PickerController::CopyLottery() {
  const std::int32_t position = view_.GetLotterySelection();
  if (position < 0) return;  // the list always has a selection after start
  const std::int32_t index = view_.GetLotteryData(position);
  if (index < 0 || static_cast<std::size_t>(index) >= catalogue_.size()) return;
  const LotteryEntry& entry = catalogue_[static_cast<std::size_t>(index)];
  fields_.picks = entry.picks;
  fields_.pool = entry.pool;
}

void PickerController::Draw() {
  if (fields_.picks > fields_.pool) {
    view_.ShowWarning(kPicksTooLargeMessage);
    return;
  }
  const GeneratorKind kind = SelectedKind();
  // A refused batch is refused before anything changes: the output area
  // keeps its text, its view and its selection, and no input is disabled.
  if (std::string why = WhyRefused(kind); !why.empty()) {
    view_.ShowWarning(why);
    return;
  }
  // Only a Close made during this batch may stop it.
  abort_ = false;
  pumpThrottle_.Restart();
  const bool busy = IsBusyBatch(fields_.tickets);
  if (busy) view_.EnableInputs(false);
  view_.SetOutputText(kGeneratingText);
  // A batch that keeps the window busy says so; a quick one is only heard
  // when it is shown.
  if (busy) view_.Announce(kGeneratingText);

  drawing_ = true;
  TicketBatchResult result;
  try {
    result = GenerateTickets(generators_, fields_.picks, fields_.pool, fields_.tickets, kind,
                             [this] { return YieldToWindow(); });
  } catch (const std::bad_alloc&) {
    // The bounds hold the text, but the machine may still have less to give.
    result.outcome = TicketBatchResult::Outcome::Refused;
    result.reason = kOutOfMemoryMessage;
  }
  drawing_ = false;

  switch (result.outcome) {
    case TicketBatchResult::Outcome::Aborted:
      // The dialog is ending: leave "Generating..." and the disabled inputs.
      return;
    case TicketBatchResult::Outcome::Refused:
      // Found out only while drawing: put the previous output back, then say why.
      view_.WriteFields(fields_);
      if (busy) view_.EnableInputs(true);
      view_.ShowWarning(result.reason);
      return;
    case TicketBatchResult::Outcome::Completed:
      break;
  }
  fields_.output = std::move(result.batch);
  fields_.odds = FormatOdds(fields_.picks, fields_.pool);
  view_.WriteFields(fields_);
  if (busy) view_.EnableInputs(true);
  // The end of every batch, a busy one's too: how many tickets, and the odds.
  view_.Announce(BatchAnnouncement(fields_.tickets, fields_.odds));
}

std::string PickerController::WhyRefused(GeneratorKind kind) {
  OutputLimit limit = view_.GetOutputLimit();
  // No window takes more than the engine builds.
  limit.textBytes = std::min(limit.textBytes, kMaxBatchTextBytes);
  std::string why =
      WhyTooMuchForWindow(fields_.picks, fields_.pool, fields_.tickets, kind, limit);
  if (why.empty())
    why = WhyBatchCannotComplete(generators_, fields_.picks, fields_.pool, fields_.tickets, kind);
  return why;
}

bool PickerController::YieldToWindow() {
  if (pumpThrottle_.Due() && view_.HasPendingMessages()) view_.PumpMessages();
  return abort_;
}

}  // namespace numbrado

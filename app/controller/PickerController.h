// The picker dialog's behaviour without its window: the field values, the
// start steps and the answers to every event, including busy mode, where a
// batch of more than 250 tickets keeps the window answering and can be
// stopped by "&Close".
//
// How a dialog uses it:
//   - hold it by value, constructed with the dialog as its PickerView and the
//     application's profile;
//   - OnInitDialog after the window's own start steps, before it is shown;
//   - route "&Do it now!", "&Apply", the two lists' selection changes to the
//     handler of the same name;
//   - "&Close" (the OK command):
//         controller.OnOK();                 // writes the profile, raises abort
//         CPlacementDialog::OnOK();          // saves the rectangle, final exchange
//         if (the final exchange refused a field) controller.OnCloseRefused();
//     OnCloseRefused lowers the abort flag again, so a Close that does not end
//     the dialog never stops a batch (neither the one running under the pump
//     nor any later one). Each batch also starts with the flag lowered: only
//     a Close made while that batch runs can stop it;
//   - Esc and the close box do not come here: they end the dialog through the
//     platform's cancel, which writes nothing; a busy batch runs on to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Catalogue.h"
#include "Generators.h"
#include "PickerFields.h"
#include "PickerStart.h"
#include "PickerView.h"
#include "ProfileStore.h"
#include "PumpThrottle.h"

namespace numbrado {

inline constexpr const char* kGeneratingText = "Generating...";
// What a screen reader is told of a batch shown: "1 ticket. " or
// "1,000,000 tickets. ", then the odds line.
std::string BatchAnnouncement(std::uint32_t tickets, const std::string& odds);
inline constexpr const char* kOutOfMemoryMessage =
    "There is not enough memory to draw this many tickets. Choose fewer tickets.";

class PickerController {
 public:
  // Seconds since 1970-01-01 00:00:00 UTC, taken as unsigned 32-bit.
  using Clock = std::function<std::uint32_t()>;
  static std::uint32_t SystemClock();

  PickerController(PickerView& view, ProfileStore& profile, Clock clock = &SystemClock);
  PickerController(const PickerController&) = delete;
  PickerController& operator=(const PickerController&) = delete;

  // Fills both lists, restores lottery, generator and ticket count, seeds
  // from the clock, copies the lottery and draws the first batch.
  void OnInitDialog();
  // Draws a batch with the fields' values, continuing the generators.
  void OnDoItNow();
  // Reseeds all generators from the seed field, then draws.
  void OnApply();
  void OnSelchangeAlgorithm() { OnApply(); }
  // Copies the selected lottery's picks and pool into the fields, then draws.
  void OnSelchangeLottery();
  // "&Close", before the placement base's close: writes "Lottery",
  // "Algorithm" and "Polls" (the count in effect, not a typed one) and
  // raises the abort flag, which stops a busy batch when the pump returns.
  void OnOK();
  // The final exchange of "&Close" refused a field and the dialog stays
  // open: lowers the abort flag again.
  void OnCloseRefused();

  // The values in effect (what the last exchange left).
  const PickerFields& Fields() const { return fields_; }
  // The generator the algorithm list's selection stands for now.
  GeneratorKind SelectedKind();
  bool AbortRaised() const { return abort_; }
  // True while a batch is being drawn (busy batches run handlers nested).
  bool Drawing() const { return drawing_; }

 private:
  void CopyLottery();
  void Draw();
  // Why the batch the fields ask for is refused before drawing; empty when
  // it is drawn.
  std::string WhyRefused(GeneratorKind kind);
  bool YieldToWindow();

  PickerView& view_;
  ProfileStore& profile_;
  Clock clock_;
  PickerFields fields_;
  LotteryCatalogue catalogue_;
  // List positions as AddAlgorithm gave them; -1 before start.
  AlgorithmPositions algorithms_;
  GeneratorSet generators_;
  bool abort_ = false;
  bool drawing_ = false;
  // The window is asked once every 16 draws, the first draw included: a
  // fraction of a microsecond apart, which nobody can see, while asking
  // after every draw would make a busy batch a quarter slower.
  PumpThrottle pumpThrottle_{{16, {}}, nullptr};
};

}  // namespace numbrado

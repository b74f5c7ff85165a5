// The picker's window in a web page. The page's controls live in page.js
// (Module.view there); this side keeps what the controller must be able to
// count on: the sorted lists with their item data, the batch text byte for
// byte (Copy and Download take it from here), and the busy-mode pump, which
// lets the browser run its event loop between draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PickerFieldReader.h"
#include "PickerView.h"
#include "PumpThrottle.h"

namespace numbrado::web {

// The page's fields, numbered in exchange order.
using Field = PickerField;
// The page's element for each field, by number: page.js takes its field ids
// from here (numbrado_field_ids), so the two cannot disagree.
inline constexpr const char* kFieldIds = "pool picks output seed tickets odds";
// The page's two lists, numbered, and their elements likewise.
inline constexpr int kLotteryList = 0;
inline constexpr int kAlgorithmList = 1;
inline constexpr const char* kListIds = "lottery algorithm";

class WebPickerView : public PickerView {
 public:
  WebPickerView();

  bool ReadFields(PickerFields& fields) override;
  void WriteFields(const PickerFields& fields) override;
  void SetOutputText(const std::string& text) override;
  void EnableInputs(bool enable) override;
  // The page shows what the Linux window shows: up to 32 MiB of text.
  OutputLimit GetOutputLimit() const override { return {std::uint64_t{32} << 20}; }

  std::int32_t AddLottery(const std::string& label) override;
  void SetLotteryData(std::int32_t position, std::int32_t index) override;
  std::int32_t GetLotteryData(std::int32_t position) override;
  void SelectLottery(std::int32_t position) override;
  std::int32_t GetLotterySelection() override;

  std::int32_t AddAlgorithm(const std::string& name) override;
  void SelectAlgorithm(std::int32_t position) override;
  std::int32_t GetAlgorithmSelection() override;

  // A modal box on the page; the caller waits (the stack is put aside by
  // Asyncify) until the user has closed it.
  void ShowWarning(const std::string& text) override;

  // The browser cannot say whether input waits, so this says true once a few
  // milliseconds have passed since the last pump ended.
  bool HasPendingMessages() override;
  // Lets the browser handle everything that waits (clicks, painting), then
  // goes on: one turn of its event loop.
  void PumpMessages() override;

  // Types text into a field as the user would (a shared link does this).
  void TypeField(Field field, const std::string& text);

  // The batch text the output area shows (the last one written), and how
  // many different batch texts have been written so far.
  const std::string& Batch() const { return batch_; }
  std::uint64_t BatchSerial() const { return batchSerial_; }
  // False while the area shows what SetOutputText put there instead.
  bool ShowsBatch() const { return !showsPassing_; }
  // The list position of an algorithm name; -1 when it is not listed.
  std::int32_t AlgorithmPosition(std::string_view name) const;

 private:
  std::vector<std::string> lotteries_;
  std::vector<std::int32_t> lotteryData_;
  std::vector<std::string> algorithms_;
  std::string batch_;
  std::vector<std::uint32_t> batchLines_;  // where each line of batch_ starts
  std::uint64_t batchSerial_ = 0;
  // What SetOutputText put in the area in place of the batch ("Generating...").
  std::string passing_;
  std::vector<std::uint32_t> passingLines_;
  bool showsPassing_ = false;
  PumpThrottle pumpThrottle_;
};

// Where each line of `text` starts: lines end with LF (the batch's CR LF),
// and a last line without one counts too. The page shows a batch from its
// bytes here and these offsets, decoding only the rows in view.
std::vector<std::uint32_t> LineStarts(std::string_view text);

}  // namespace numbrado::web

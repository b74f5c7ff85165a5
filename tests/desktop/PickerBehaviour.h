// The picker as a person uses it, written once for both desktops. Each
// build's test file implements PickerDriver over its own windows and
// instantiates the suite with it:
//
//   INSTANTIATE_TEST_SUITE_P(Qt, PickerBehaviour,
//                            ::testing::Values(PickerDriverKind{"Qt", MakeQtPickerDriver}),
//                            PickerDriverKindName);
//
// Include it in one test file per program only: it defines the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Afx.h"
#include "Catalogue.h"
#include "DialogTemplates.h"
#include "Generators.h"
#include "MemoryProfileStore.h"
#include "NumbradoDlg.h"
#include "Odds.h"
#include "TicketBatch.h"
#include "resource.h"

namespace numbrado::desktop {

inline constexpr const char* kPickerSection = "NumbradoDlg.cpp";

// What a message box showed, and how it stood to the picker.
struct ShownBox {
  std::string caption;
  std::string text;
  bool warning = false;        // the exclamation / warning icon
  bool ownedByPicker = false;
  bool pickerTakesInput = true;  // while the box was up
};

struct ListItem {
  std::string text;
  std::intptr_t data = 0;
};

struct MenuEntry {
  unsigned id = 0;
  std::string text;
  bool separator = false;
};

// A control as built: its id, its text, its place in the client area.
struct ShownControl {
  int id = 0;
  std::string text;
  CRect rect;
};

// Where a text view stands: the offset of its first shown character, and its
// selection (start <= end; equal when there is none).
struct TextView {
  std::size_t top = 0;
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const TextView&, const TextView&) = default;
};

inline void PrintTo(const TextView& v, std::ostream* os) {
  *os << "top " << v.top << ", selection " << v.start << ".." << v.end;
}

enum class Key { Return, Escape, Tab, Up, Down, Backspace };
enum class Ending { Esc, CloseBox, SystemMenuClose };

// Real windows driven as a user drives them. Input goes to the window as the
// platform delivers it; what it causes may be seen only in the next step.
class PickerDriver {
 public:
  using Step = std::function<void()>;
  virtual ~PickerDriver() = default;

  // Runs `picker` modally; each step runs once what the one before gave has
  // been handled; whatever is open after the last step is cancelled.
  virtual std::intptr_t RunModal(CDialog& picker, std::vector<Step> steps) = 0;

  // Focuses the field, selects all of it and types `keys` over it.
  virtual void Type(int id, const std::string& keys) = 0;
  // Sets the text as a paste would, past any typing filter.
  virtual void Paste(int id, const std::string& text) = 0;
  virtual void Click(int id) = 0;
  // To the control `id` (focused first), or to the focus when `id` is 0.
  virtual void Press(Key key, int id = 0) = 0;
  virtual void PressAlt(char letter) = 0;
  virtual void End(Ending how) = 0;
  // Queued now, delivered while the next batch runs.
  virtual void ClickWhileBusy(int id) = 0;
  virtual void CloseBoxWhileBusy() = 0;
  virtual void SendSysCommand(unsigned command) = 0;
  virtual void MoveWindow(const CRect& outer) = 0;
  virtual void Resize(int width, int height) = 0;

  virtual std::string Caption() = 0;
  virtual std::vector<ShownControl> Controls() = 0;  // template order
  virtual bool HasControl(int id) = 0;
  virtual std::string Text(int id) = 0;
  virtual std::string SelectedText(int id) = 0;
  // The output area's view and selection; Select selects as a drag would.
  virtual TextView View(int id) = 0;
  virtual void Select(int id, std::size_t start, std::size_t end) = 0;
  virtual std::vector<ListItem> Items(int id) = 0;
  virtual int Selection(int id) = 0;
  virtual CSize DroppedListSize(int id) = 0;
  virtual bool IsEnabled(int id) = 0;
  virtual int Focus() = 0;  // the focused control's id, 0 for none
  virtual int DefaultButton() = 0;
  virtual bool IsOpen() = 0;
  virtual bool IsTopMost() = 0;
  virtual std::vector<MenuEntry> SystemMenu() = 0;
  virtual CRect WindowRect() = 0;
  // The size the window had when it was placed (a Qt window is placed
  // before it is framed: its client size).
  virtual CSize PlacedSize() = 0;
  virtual CSize ClientSize() = 0;
  virtual CRect Screen() = 0;    // the primary screen
  virtual CRect WorkArea() = 0;  // of the primary screen
  virtual CSize DialogUnitsToPixels(int cx, int cy) = 0;

  virtual std::vector<ShownBox> Boxes() = 0;
  virtual std::vector<std::string> NestedDialogs() = 0;  // captions
  virtual void ForgetShown() = 0;
  virtual CWinApp& App() = 0;
  virtual MemoryProfileStore& Profile() = 0;
};

struct PickerDriverKind {
  std::string name;
  std::function<std::unique_ptr<PickerDriver>()> make;
};

inline void PrintTo(const PickerDriverKind& kind, std::ostream* os) { *os << kind.name; }

inline std::string PickerDriverKindName(const ::testing::TestParamInfo<PickerDriverKind>& info) {
  return info.param.name;
}

using Step = PickerDriver::Step;
using ProfileKey = MemoryProfileStore::Key;

// The generators are process-wide: expected batches are drawn only after
// the dialog's own draws.
inline std::string Batch(std::uint32_t seed, std::uint32_t picks, std::uint32_t pool,
                         std::uint32_t tickets, GeneratorKind kind) {
  GeneratorSet generators;
  generators.Reseed(seed);
  return GenerateTickets(generators, picks, pool, tickets, kind, {}).Text();
}

inline int Lines(const std::string& text) {
  int lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines;
}

class PickerBehaviour : public ::testing::TestWithParam<PickerDriverKind> {
 protected:
  void SetUp() override {
    driver_ = GetParam().make();
    ASSERT_NE(driver_, nullptr);
  }

  std::intptr_t Run(std::vector<Step> steps) {
    CPickerDialog picker;
    d().App().m_pMainWnd = &picker;
    picker_ = &picker;
    const std::intptr_t result = d().RunModal(picker, std::move(steps));
    picker_ = nullptr;
    EXPECT_EQ(d().App().m_pMainWnd, nullptr) << "the modal run clears the main window";
    return result;
  }

  std::uint32_t Number(int id) { return static_cast<std::uint32_t>(std::stoul(d().Text(id))); }
  std::int32_t Stored(const char* section, const char* entry) {
    const auto& values = d().Profile().values;
    auto it = values.find({section, entry});
    EXPECT_NE(it, values.end()) << '"' << section << "\" " << entry;
    return it == values.end() ? 0 : static_cast<std::int32_t>(it->second);
  }
  void StoreRect(const CRect& r) {
    auto& values = d().Profile().values;
    values[{kPickerSection, "left"}] = static_cast<std::uint32_t>(r.left);
    values[{kPickerSection, "top"}] = static_cast<std::uint32_t>(r.top);
    values[{kPickerSection, "right"}] = static_cast<std::uint32_t>(r.right);
    values[{kPickerSection, "bottom"}] = static_cast<std::uint32_t>(r.bottom);
  }
  CRect StoredRect() {
    return {Stored(kPickerSection, "left"), Stored(kPickerSection, "top"),
            Stored(kPickerSection, "right"), Stored(kPickerSection, "bottom")};
  }

  PickerDriver& d() { return *driver_; }

  std::unique_ptr<PickerDriver> driver_;
  CPickerDialog* picker_ = nullptr;  // during a run
};

// The inputs a busy batch disables; "&Close" stays.
inline constexpr int kBusyInputs[] = {IDC_ALGORITHM, IDC_LOTTERY, IDC_POOL,  IDC_PICKS,
                                      IDC_SEED,      IDC_TICKETS, IDC_APPLY, IDC_DOITNOW};

TEST_P(PickerBehaviour, BuildsTheTwentyControlsOfTemplate102InOrder) {
  const res::DialogTemplate* tmpl = res::FindDialogTemplate(IDD_NUMBRADO_DIALOG);
  ASSERT_NE(tmpl, nullptr);
  Run({[&] {
    EXPECT_EQ(d().Caption(), "Sortilex");
    EXPECT_TRUE(d().IsTopMost()) << "always on top";
    const std::vector<ShownControl> controls = d().Controls();
    ASSERT_EQ(controls.size(), 20u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const res::ControlTemplate& c = tmpl->controls[i];
      SCOPED_TRACE(::testing::Message() << "control " << i + 1 << " id " << c.id);
      EXPECT_EQ(controls[i].id, c.id);
      if (c.text && c.id != IDC_ODDS) {
        EXPECT_EQ(controls[i].text, c.text);
      }
    }
    // "many" is replaced by the odds text before the window is seen.
    EXPECT_NE(d().Text(IDC_ODDS), "many");
    EXPECT_EQ(d().DefaultButton(), IDC_DOITNOW);
    EXPECT_FALSE(d().HasControl(kIdCancel)) << "no control carries the cancel id";
  }});
}

TEST_P(PickerBehaviour, TabWalksTheTabStopsInTemplateOrder) {
  const int order[] = {IDC_LOTTERY, IDC_PICKS, IDC_POOL, IDC_DOITNOW, IDC_TICKETS, IDC_ALGORITHM,
                       IDC_SEED,    IDC_APPLY, kIdOk,    IDC_OUTPUT,  IDC_LOTTERY};
  std::vector<int> focused;
  std::vector<Step> steps;
  for (std::size_t i = 0; i < std::size(order); ++i) {
    steps.push_back([&] {
      focused.push_back(d().Focus());
      d().Press(Key::Tab);
    });
  }
  Run(std::move(steps));
  ASSERT_EQ(focused.size(), std::size(order));
  for (std::size_t i = 0; i < focused.size(); ++i) EXPECT_EQ(focused[i], order[i]) << "tab " << i;
}

TEST_P(PickerBehaviour, AccessKeysReachTheControlAfterEachLabel) {
  struct Row {
    char key;
    int id;
  };
  const Row rows[] = {{'l', IDC_LOTTERY},   {'h', IDC_PICKS}, {'o', IDC_POOL}, {'t', IDC_TICKETS},
                      {'m', IDC_ALGORITHM}, {'s', IDC_SEED}};
  std::vector<int> focused;
  std::vector<Step> steps;
  for (const Row& row : rows) {
    steps.push_back([&, row] { d().PressAlt(row.key); });
    steps.push_back([&] { focused.push_back(d().Focus()); });
  }
  // The buttons' keys focus and click them: Alt+A restarts from the seed,
  // Alt+D draws the typed count, Alt+C closes.
  std::string applied, drawn;
  int applyFocused = 0;
  steps.push_back([&] {
    d().Type(IDC_SEED, "12345");
    d().PressAlt('a');
  });
  steps.push_back([&] {
    applied = d().Text(IDC_OUTPUT);
    applyFocused = d().Focus();
    d().Type(IDC_TICKETS, "2");
    d().PressAlt('d');
  });
  steps.push_back([&] {
    drawn = d().Text(IDC_OUTPUT);
    d().PressAlt('c');
  });
  const std::intptr_t result = Run(std::move(steps));

  ASSERT_EQ(focused.size(), std::size(rows));
  for (std::size_t i = 0; i < focused.size(); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(focused[i], rows[i].id);
  }
  EXPECT_EQ(applied, Batch(12345, 6, 60, 1, GeneratorKind::Recommended));
  EXPECT_EQ(applyFocused, IDC_APPLY);
  EXPECT_EQ(Lines(drawn), 2) << "Alt+D draws the typed count";
  EXPECT_EQ(result, kIdOk) << "Alt+C is Close";
}

TEST_P(PickerBehaviour, StartsOnTheFirstLotteryWithTheRecommendedGeneratorAndOneTicket) {
  std::uint32_t seed = 0;
  std::string output;
  Run({[&] {
    EXPECT_EQ(d().Selection(IDC_LOTTERY), 0);
    EXPECT_EQ(d().Text(IDC_PICKS), "6");
    EXPECT_EQ(d().Text(IDC_POOL), "60");
    EXPECT_EQ(d().Text(IDC_TICKETS), "1");
    EXPECT_EQ(d().Text(IDC_ODDS), FormatOdds(6, 60));
    EXPECT_EQ(d().Focus(), IDC_LOTTERY);
    seed = Number(IDC_SEED);
    output = d().Text(IDC_OUTPUT);

    // The sorted list shows the catalogue in its list order, each item
    // carrying its catalogue index.
    const LotteryCatalogue catalogue = BuildCatalogue();
    const std::vector<std::size_t> order = CatalogueListOrder(catalogue);
    const std::vector<ListItem> lotteries = d().Items(IDC_LOTTERY);
    ASSERT_EQ(lotteries.size(), 17u);
    for (std::size_t p = 0; p < lotteries.size(); ++p) {
      SCOPED_TRACE(p);
      EXPECT_EQ(static_cast<std::size_t>(lotteries[p].data), order[p]);
      EXPECT_EQ(lotteries[p].text, catalogue[order[p]].label);
    }
    std::vector<std::string> generators;
    for (const ListItem& item : d().Items(IDC_ALGORITHM)) generators.push_back(item.text);
    EXPECT_EQ(generators, (std::vector<std::string>{"Numerical Recipes Minimal",
                                                    "Numerical Recipes Recommended", "Standard"}));
    EXPECT_EQ(d().Selection(IDC_ALGORITHM), 1);
  }});
  EXPECT_EQ(output, Batch(seed, 6, 60, 1, GeneratorKind::Recommended));
  const std::vector<ProfileKey> reads = {
      {kPickerSection, "left"}, {kPickerSection, "top"}, {kPickerSection, "right"},
      {kPickerSection, "bottom"}, {"", "Lottery"}, {"", "Algorithm"}, {"", "Polls"}};
  EXPECT_EQ(d().Profile().reads, reads);
}

TEST_P(PickerBehaviour, EachWayToDrawContinuesTheGeneratorWithTheTypedCount) {
  enum class How { Click, EnterInField, EnterOnList, AltD };
  struct Row {
    How how;
    const char* tickets;
    std::uint32_t count;
  };
  const Row rows[] = {{How::Click, "3", 3}, {How::EnterInField, "4", 4},
                      {How::EnterOnList, "5", 5}, {How::AltD, "0", 0}};
  std::uint32_t seed = 0;
  std::string first;
  std::vector<std::string> outputs, odds;
  std::vector<Step> steps{[&] {
    seed = Number(IDC_SEED);
    first = d().Text(IDC_OUTPUT);
  }};
  for (const Row& row : rows) {
    steps.push_back([&, row] {
      d().Type(IDC_TICKETS, row.tickets);
      switch (row.how) {
        case How::Click: d().Click(IDC_DOITNOW); break;
        case How::EnterInField: d().Press(Key::Return, IDC_PICKS); break;
        case How::EnterOnList: d().Press(Key::Return, IDC_LOTTERY); break;
        case How::AltD: d().PressAlt('d'); break;
      }
    });
    steps.push_back([&] {
      outputs.push_back(d().Text(IDC_OUTPUT));
      odds.push_back(d().Text(IDC_ODDS));
    });
  }
  Run(std::move(steps));

  ASSERT_EQ(outputs.size(), std::size(rows));
  GeneratorSet generators;
  generators.Reseed(seed);
  const auto draw = [&](std::uint32_t tickets) {
    return GenerateTickets(generators, 6, 60, tickets, GeneratorKind::Recommended, {}).Text();
  };
  EXPECT_EQ(first, draw(1));
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(rows[i].tickets);
    EXPECT_EQ(outputs[i], draw(rows[i].count));
    EXPECT_EQ(odds[i], FormatOdds(6, 60));
  }
  EXPECT_TRUE(d().Boxes().empty());
}

TEST_P(PickerBehaviour, ApplyAndAGeneratorChangeRestartFromTheSeedField) {
  std::string applied, again, generator, standard;
  Run({[&] {
         d().Type(IDC_SEED, "12345");
         d().Click(IDC_APPLY);
         applied = d().Text(IDC_OUTPUT);
         d().Click(IDC_DOITNOW);  // continues: another ticket
         d().Click(IDC_APPLY);    // restarts: the first one again
         again = d().Text(IDC_OUTPUT);
         d().Type(IDC_SEED, "777");
         // Down moves from "Numerical Recipes Recommended" to "Standard".
         d().Press(Key::Down, IDC_ALGORITHM);
       },
       [&] {
         const int at = d().Selection(IDC_ALGORITHM);
         generator = at < 0 ? "" : d().Items(IDC_ALGORITHM)[static_cast<std::size_t>(at)].text;
         standard = d().Text(IDC_OUTPUT);
       }});
  EXPECT_EQ(applied, Batch(12345, 6, 60, 1, GeneratorKind::Recommended));
  EXPECT_EQ(again, applied);
  EXPECT_EQ(generator, "Standard");
  EXPECT_EQ(standard, Batch(777, 6, 60, 1, GeneratorKind::Standard));
}

TEST_P(PickerBehaviour, ALotteryChangeCopiesItsPicksAndPoolAndDraws) {
  const LotteryCatalogue catalogue = BuildCatalogue();
  const std::size_t index = CatalogueListOrder(catalogue)[1];
  const LotteryEntry& second = catalogue[index];
  Run({[&] {
         d().Type(IDC_PICKS, "2");
         d().Press(Key::Down, IDC_LOTTERY);  // the closed list moves to the next item
       },
       [&] {
         EXPECT_EQ(d().Selection(IDC_LOTTERY), 1);
         EXPECT_EQ(Number(IDC_PICKS), second.picks);
         EXPECT_EQ(Number(IDC_POOL), second.pool);
         EXPECT_EQ(d().Text(IDC_ODDS), FormatOdds(second.picks, second.pool));
         const std::string output = d().Text(IDC_OUTPUT);
         EXPECT_EQ(Lines(output), 1);
         EXPECT_EQ(std::count(output.begin(), output.end(), '\t'), static_cast<long>(second.picks));
       }});
}

TEST_P(PickerBehaviour, ARefusedFieldIsReportedFocusedAndPutBack) {
  struct Row {
    int id;
    const char* text;  // put in as a paste would, past the digit filter
  };
  const Row rows[] = {{IDC_PICKS, ""},    {IDC_PICKS, "1 2"}, {IDC_POOL, "12a"}, {IDC_TICKETS, "-1"},
                      {IDC_TICKETS, ""},  {IDC_SEED, "+0"},   {IDC_SEED, "-3"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.id << " \"" << row.text << '"');
    d().ForgetShown();
    std::string field, output, fieldAfter, outputAfter;
    int focus = 0;
    Run({[&] {
      field = d().Text(row.id);
      output = d().Text(IDC_OUTPUT);
      d().Paste(row.id, row.text);
      d().Click(IDC_DOITNOW);
      focus = d().Focus();
      fieldAfter = d().Text(row.id);
      outputAfter = d().Text(IDC_OUTPUT);
    }});
    const std::vector<ShownBox> boxes = d().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter a positive integer.");
    EXPECT_EQ(boxes[0].caption, d().App().GetAppName());
    EXPECT_TRUE(boxes[0].warning);
    EXPECT_EQ(focus, row.id);
    // The draw went on with the values in effect and showed them again.
    EXPECT_EQ(fieldAfter, field);
    EXPECT_NE(outputAfter, output);
  }
}

TEST_P(PickerBehaviour, PicksAbovePoolAreRefusedWithoutADraw) {
  std::string output, outputAfter, picks;
  Run({[&] {
    output = d().Text(IDC_OUTPUT);
    d().Type(IDC_PICKS, "61");
    d().Click(IDC_DOITNOW);
    outputAfter = d().Text(IDC_OUTPUT);
    picks = d().Text(IDC_PICKS);
  }});
  const std::vector<ShownBox> boxes = d().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Picks must be smaller than set size");
  EXPECT_EQ(boxes[0].caption, d().App().GetAppName());
  EXPECT_TRUE(boxes[0].warning);
  EXPECT_TRUE(boxes[0].ownedByPicker);
  EXPECT_FALSE(boxes[0].pickerTakesInput) << "the picker waits while the box is up";
  EXPECT_EQ(outputAfter, output);
  EXPECT_EQ(picks, "61") << "the typed text stays";
}

// A batch too big for the window is refused before anything is shown: the
// tickets on screen, where the user has scrolled to and what they selected
// stay as they were, and so do the odds and the inputs.
TEST_P(PickerBehaviour, ARefusedBatchLeavesTheOutputItsViewAndItsSelection) {
  std::string output, outputAfter, odds, oddsAfter;
  TextView view, viewAfter;
  std::vector<int> disabled;
  Run({[&] {
         // A set seed: the selection below must not end inside a line break,
         // where it would be snapped to the break's start.
         d().Type(IDC_TICKETS, "300");
         d().Type(IDC_SEED, "12345");
         d().Click(IDC_APPLY);
       },
       [&] {
         for (int i = 0; i < 40; ++i) d().Press(Key::Down, IDC_OUTPUT);  // scrolls down
       },
       [&] {
         d().Select(IDC_OUTPUT, 1000, 1234);
         output = d().Text(IDC_OUTPUT);
         odds = d().Text(IDC_ODDS);
         view = d().View(IDC_OUTPUT);
         // 300 tickets of 3,000,000 numbers: some gigabytes of text.
         d().Type(IDC_PICKS, "3000000");
         d().Type(IDC_POOL, "3000000");
         d().Click(IDC_DOITNOW);
       },
       [&] {
         outputAfter = d().Text(IDC_OUTPUT);
         oddsAfter = d().Text(IDC_ODDS);
         viewAfter = d().View(IDC_OUTPUT);
         for (int id : kBusyInputs)
           if (!d().IsEnabled(id)) disabled.push_back(id);
       }});
  EXPECT_EQ(Lines(output), 300);
  EXPECT_GT(view.top, 0u) << "the keys scrolled the view";
  EXPECT_EQ(view.end - view.start, 234u);
  EXPECT_EQ(outputAfter, output);
  EXPECT_EQ(viewAfter, view);
  EXPECT_EQ(oddsAfter, odds);
  EXPECT_EQ(disabled, std::vector<int>{});
  const std::vector<ShownBox> boxes = d().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("300 tickets of 3,000,000 numbers need up to ", 0), 0u)
      << boxes[0].text;
  EXPECT_TRUE(boxes[0].warning);
}

TEST_P(PickerBehaviour, NumberFieldsTakeDigitsOnlyAndTicketsOnlyWhatFits) {
  struct Row {
    int id;
    const char* keys;
    const char* kept;  // nullptr: checked below
  };
  const Row rows[] = {
      {IDC_SEED, "1a2-3+4 5", "12345"},
      {IDC_PICKS, "4a-+ 2", "42"},
      {IDC_POOL, "123456789012", "123456789012"},  // scrolls: takes them all
      {IDC_SEED, "123456789012345678901234567890", "123456789012345678901234567890"},
      {IDC_TICKETS, "123456789012345678901234567890", nullptr},
  };
  std::vector<std::string> kept;
  std::vector<Step> steps;
  for (const Row& row : rows) {
    steps.push_back([&, row] {
      d().Type(row.id, row.keys);
      kept.push_back(d().Text(row.id));
    });
  }
  Run(std::move(steps));
  ASSERT_EQ(kept.size(), std::size(rows));
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(rows[i].keys);
    if (rows[i].kept) {
      EXPECT_EQ(kept[i], rows[i].kept);
    } else {
      // The tickets field does not scroll: it stops when full.
      EXPECT_GE(kept[i].size(), 2u);
      EXPECT_LT(kept[i].size(), 10u);
      EXPECT_EQ(kept[i], std::string(rows[i].keys).substr(0, kept[i].size()));
    }
  }
}

TEST_P(PickerBehaviour, TheOutputAreaIsReadOnly) {
  std::string drawn, after;
  Run({[&] {
         drawn = d().Text(IDC_OUTPUT);
         d().Type(IDC_OUTPUT, "12");
         d().Press(Key::Backspace, IDC_OUTPUT);
       },
       [&] { after = d().Text(IDC_OUTPUT); }});
  EXPECT_EQ(after, drawn);
}

TEST_P(PickerBehaviour, CloseWritesTheSettingsThenTheRectangle) {
  CRect shown;
  const std::intptr_t result = Run({[&] { d().Press(Key::Down, IDC_LOTTERY); },
                                    [&] { d().Press(Key::Down, IDC_LOTTERY); },
                                    [&] { d().Press(Key::Down, IDC_LOTTERY); },
                                    [&] { d().Press(Key::Up, IDC_ALGORITHM); },  // Minimal, position 0
                                    [&] {
                                      d().Type(IDC_TICKETS, "4");
                                      d().Click(IDC_DOITNOW);
                                      d().Type(IDC_TICKETS, "9");  // typed, never drawn with
                                      d().MoveWindow({40, 50, 740, 450});
                                    },
                                    [&] {
                                      shown = d().WindowRect();
                                      d().Click(kIdOk);
                                    }});
  EXPECT_EQ(result, kIdOk);
  const std::vector<ProfileKey> writes = {
      {"", "Lottery"},         {"", "Algorithm"},        {"", "Polls"},
      {kPickerSection, "left"}, {kPickerSection, "top"}, {kPickerSection, "right"},
      {kPickerSection, "bottom"}};
  EXPECT_EQ(d().Profile().writes, writes);
  EXPECT_EQ(d().Profile().commits, 1) << "Close writes its values together, once";
  EXPECT_EQ(Stored("", "Lottery"), 3);
  EXPECT_EQ(Stored("", "Algorithm"), 0);
  EXPECT_EQ(Stored("", "Polls"), 4);
  EXPECT_EQ(StoredRect(), shown);
  EXPECT_EQ(shown.left, 40);
  EXPECT_EQ(shown.top, 50);
}

TEST_P(PickerBehaviour, CloseWithARefusedFieldWritesAllTheSameAndStaysOpen) {
  const std::intptr_t result = Run({[&] {
    d().Paste(IDC_SEED, "1 2");
    d().Click(kIdOk);
    EXPECT_TRUE(d().IsOpen());
    EXPECT_EQ(d().Profile().writes.size(), 7u);
    // Stored before the refusal: the values and the rectangle, in one batch.
    EXPECT_FALSE(d().Profile().InBatch());
    EXPECT_EQ(d().Profile().commits, 1);
    EXPECT_EQ(d().Profile().values.size(), 7u);
    // The refused field has the focus, its whole text selected.
    EXPECT_EQ(d().Focus(), IDC_SEED);
    EXPECT_EQ(d().SelectedText(IDC_SEED), "1 2");
    // The dialog goes on: a later busy batch must not stop at once.
    EXPECT_FALSE(picker_->Controller().AbortRaised());
    d().Paste(IDC_SEED, "5");
    d().Click(kIdOk);
  }});
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(d().Profile().writes.size(), 14u) << "the second Close writes again";
  const std::vector<ShownBox> boxes = d().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please enter a positive integer.");
}

TEST_P(PickerBehaviour, EscTheCloseBoxAndTheSystemMenusCloseWriteNothing) {
  for (Ending how : {Ending::Esc, Ending::CloseBox, Ending::SystemMenuClose}) {
    SCOPED_TRACE(static_cast<int>(how));
    d().Profile().writes.clear();
    const std::intptr_t result = Run({[&] {
      d().Type(IDC_TICKETS, "3");
      d().Click(IDC_DOITNOW);
      d().End(how);
    }});
    EXPECT_EQ(result, kIdCancel);
    EXPECT_TRUE(d().Profile().writes.empty());
  }
}

TEST_P(PickerBehaviour, TheSystemMenuEndsWithTheAboutEntryForCommands16To31) {
  struct Row {
    unsigned command;
    bool opens;
  };
  const Row rows[] = {{16, true}, {17, true}, {31, true}, {32, false}, {15, false}, {0, false}};
  Run({[&] {
    const std::vector<MenuEntry> menu = d().SystemMenu();
    ASSERT_GE(menu.size(), 2u);
    EXPECT_TRUE(menu[menu.size() - 2].separator);
    EXPECT_EQ(menu.back().text, "&About Numbrado...");
    EXPECT_EQ(menu.back().id, 16u);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.command);
      d().ForgetShown();
      d().SendSysCommand(row.command);
      EXPECT_EQ(d().NestedDialogs(),
                row.opens ? std::vector<std::string>{"About Numbrado"} : std::vector<std::string>{});
      EXPECT_TRUE(d().IsOpen());
    }
  }});
}

TEST_P(PickerBehaviour, ResizingMovesOnlyTheOutputArea) {
  Run({[&] {
    const std::vector<ShownControl> before = d().Controls();
    for (CSize size : {CSize{900, 600}, CSize{500, 260}, CSize{1200, 700}}) {
      SCOPED_TRACE(size.cx);
      d().Resize(size.cx, size.cy);
      const CSize client = d().ClientSize();
      const std::vector<ShownControl> after = d().Controls();
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].id == IDC_OUTPUT) {
          EXPECT_EQ(after[i].rect, (CRect{11, 141, client.cx - 11, client.cy - 11}));
        } else {
          EXPECT_EQ(after[i].rect, before[i].rect) << "control " << after[i].id << " moved";
        }
      }
    }
  }});
}

TEST_P(PickerBehaviour, ItsListsOpenTallAndWide) {
  Run({[&] {
    for (int id : {IDC_LOTTERY, IDC_ALGORITHM}) {
      SCOPED_TRACE(id);
      const CSize dropped = d().DroppedListSize(id);
      EXPECT_GE(dropped.cx, 320);
      EXPECT_GE(dropped.cy, 300);
    }
  }});
}

TEST_P(PickerBehaviour, ABusyBatchDisablesTheInputsAndStopsOnClose) {
  // Sixty of sixty: each ticket takes some hundreds of draws, so this batch
  // would run for a while; Close is pressed while it runs.
  std::string output;
  std::vector<int> enabled;
  bool closeEnabled = false;
  const std::intptr_t result = Run({[&] {
    d().Type(IDC_PICKS, "60");
    d().Type(IDC_TICKETS, "9999");
    d().ClickWhileBusy(kIdOk);
    d().Click(IDC_DOITNOW);
    // An aborted batch leaves its inputs as the batch had them.
    output = d().Text(IDC_OUTPUT);
    for (int id : kBusyInputs)
      if (d().IsEnabled(id)) enabled.push_back(id);
    closeEnabled = d().IsEnabled(kIdOk);
  }});
  EXPECT_EQ(result, kIdOk);
  EXPECT_EQ(output, "Generating...");
  EXPECT_EQ(enabled, std::vector<int>{}) << "inputs left enabled during the batch";
  EXPECT_TRUE(closeEnabled);
  EXPECT_EQ(Stored("", "Polls"), 9999) << "the stopped batch's count";
}

TEST_P(PickerBehaviour, ABusyBatchRunsToItsEndWhenTheCloseBoxIsUsed) {
  std::string output;
  std::vector<int> disabled;
  const std::intptr_t result = Run({[&] {
    d().Type(IDC_TICKETS, "251");
    d().CloseBoxWhileBusy();
    d().Click(IDC_DOITNOW);
    output = d().Text(IDC_OUTPUT);
    for (int id : kBusyInputs)
      if (!d().IsEnabled(id)) disabled.push_back(id);
  }});
  EXPECT_EQ(result, kIdCancel);
  EXPECT_EQ(Lines(output), 251);
  EXPECT_EQ(disabled, std::vector<int>{});
  EXPECT_TRUE(d().Profile().writes.empty());
}

TEST_P(PickerBehaviour, NothingSavedOpensCentredThenHalfItsHeightLower) {
  CRect rect;
  CSize size;
  CRect output, designed;
  Run({[&] {
    rect = d().WindowRect();
    size = d().PlacedSize();
    for (const ShownControl& control : d().Controls())
      if (control.id == IDC_OUTPUT) output = control.rect;
    const CSize topLeft = d().DialogUnitsToPixels(7, 85);
    const CSize bottomRight = d().DialogUnitsToPixels(7 + 306, 85 + 37);
    designed = CRect{topLeft.cx, topLeft.cy, bottomRight.cx, bottomRight.cy};
  }});
  // Opened at its designed size, nothing has resized it: the output area
  // keeps its template place (7, 85, 306 x 37 units).
  EXPECT_EQ(output, designed);
  const CRect screen = d().Screen();
  const int centredTop = (screen.top + screen.bottom) / 2 - size.cy / 2;
  EXPECT_EQ(rect.left, (screen.left + screen.right) / 2 - size.cx / 2);
  EXPECT_EQ(rect.top, centredTop + size.cy / 2);
}

TEST_P(PickerBehaviour, ASavedRectangleIsRestoredAsReadUnlessItCannotBeSeenOrUsed) {
  enum class Opens { AsRead, Corrected, Unsaved };
  struct Row {
    CRect saved;
    Opens opens;
  };
  const Row rows[] = {
      {{40, 30, 700, 330}, Opens::AsRead},
      {{600, 500, 1300, 900}, Opens::AsRead},       // partly off the screen, caption on it
      {{40, 30, 41, 31}, Opens::Corrected},         // 1 x 1
      {{40, 30, 540, 50}, Opens::Corrected},        // 500 x 20
      {{40, 30, 42, 330}, Opens::Corrected},        // 2 px wide
      {{900, 2000, 1400, 2300}, Opens::Corrected},  // wholly off the screen
      {{-30000, 30, -29300, 330}, Opens::Corrected},
      {{40, 30, 40, 330}, Opens::Unsaved},          // no width
      {{40, 30, 700, 30}, Opens::Unsaved},          // no height
      {{0, 0, 0, 330}, Opens::Unsaved},             // only some values saved
      {{700, 30, 40, 330}, Opens::Unsaved},         // turned inside out
  };
  const res::DialogTemplate* tmpl = res::FindDialogTemplate(IDD_NUMBRADO_DIALOG);
  ASSERT_NE(tmpl, nullptr);
  for (const Row& row : rows) {
    const CRect& saved = row.saved;
    SCOPED_TRACE(::testing::Message() << saved.left << ',' << saved.top << ',' << saved.right
                                      << ',' << saved.bottom);
    StoreRect(saved);
    CRect rect, work;
    Run({[&] {
      rect = d().WindowRect();
      work = d().WorkArea();
      const CSize client = d().ClientSize();
      switch (row.opens) {
        case Opens::AsRead: EXPECT_EQ(rect, saved); break;
        case Opens::Corrected: {
          // Whole on the screen, and at least as large as the template makes it.
          EXPECT_TRUE(rect.left >= work.left && rect.top >= work.top && rect.right <= work.right &&
                      rect.bottom <= work.bottom);
          const CSize designed = d().DialogUnitsToPixels(tmpl->cx, tmpl->cy);
          EXPECT_GE(client.cx, designed.cx);
          EXPECT_GE(client.cy, designed.cy);
          break;
        }
        case Opens::Unsaved: EXPECT_NE(rect.left, saved.left); break;
      }
      // A restored size is a size change: the output area follows the rule.
      for (const ShownControl& c : d().Controls()) {
        if (c.id == IDC_OUTPUT && row.opens == Opens::AsRead) {
          EXPECT_EQ(c.rect, (CRect{11, 141, client.cx - 11, client.cy - 11}));
        }
      }
      // What Close saves is where the window really is.
      if (row.opens == Opens::Corrected) d().PressAlt('c');
    }});
    if (row.opens == Opens::Corrected) {
      EXPECT_EQ(StoredRect(), rect);
    }
  }
}

TEST_P(PickerBehaviour, AWildSavedRectangleOpensWithoutHarm) {
  StoreRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  Run({[&] {
    EXPECT_TRUE(d().IsOpen());
    EXPECT_LE(d().WindowRect().Width(), 4 * d().Screen().Width());
  }});
}

}  // namespace numbrado::desktop

// Undo and redo over code memory: each kind of change, several in a row, past a load, and
// the redo that a new change makes unreachable; and when code memory counts as unsaved.
#include "vortan/core/CodeMemory.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vortan {
namespace {

// The code memory every test here works on; each test allocates it afresh.
CodeMemory code;

// What code memory holds where the cases look: bytes at a few addresses and the flags.
struct Picture {
  std::vector<uint8_t> bytes;
  BlockFlags blocks;
  bool operator==(const Picture&) const = default;
};

const std::vector<uint16_t> kWatched = {0x0000, 0x0100, 0x0101, 0x0102, 0x2000, 0x7FFF, 0x8000, 0xFFFF};

Picture Take() {
  Picture picture{{}, code.Blocks()};
  for (uint16_t address : kWatched) picture.bytes.push_back(code.Byte(address));
  return picture;
}

void Store(uint16_t address, std::vector<uint8_t> bytes) { code.Store(address, bytes); }

// A load as the load command makes it: the clear before it, then the records.
void Load(const std::string& name, uint16_t address, std::vector<uint8_t> bytes, bool clearFirst = true) {
  LoadGroup load = code.BeginLoad(name);
  if (clearFirst) load.Clear();
  load.Store(address, bytes);
  load.MarkFilled(address, static_cast<uint32_t>(bytes.size()));
  load.Commit();
}

// The second hex digit typed into a byte: joined to the step of the first.
void StoreSecondDigit(uint16_t address, uint8_t value) { code.StoreByte(address, value, StoreStep::kJoinLast); }

struct JournalCase {
  const char* name;
  std::function<void()> before;   // what code memory holds first (not undone in the case)
  std::function<void()> changes;  // the changes the case undoes
  int undos;
  int redos;
  std::function<void()> expected;  // the changes that stay after the undos and redos
  const char* lastMessage;         // of the last undo or redo
};

TEST(CodeMemoryJournal, UndoAndRedoTable) {
  const auto nothing = [] {};
  const JournalCase cases[] = {
      {"an assembled instruction", nothing, [] { Store(0x0100, {0x02, 0x20, 0x00}); }, 1, 0, nothing,
       "3 bytes at 0100h"},
      {"a typed hex digit", [] { Store(0x2000, {0x12}); }, [] { Store(0x2000, {0x1F}); }, 1, 0,
       nothing, "1 byte at 2000h"},
      {"a typed character over the end of the image",
       nothing, [] { Store(0xFFFF, {'A', 'B'}); }, 1, 0, nothing, "2 bytes at FFFFh"},
      {"a load: bytes and flags come back", [] { Store(0x0100, {0x11}); },
       [] { Load("prog.hex", 0x2000, {0xAA, 0xBB}); }, 1, 0, nothing, "load of prog.hex"},
      {"the clear before a load comes back with it",
       [] { Load("old.hex", 0x7FFF, {0x55, 0x66}); }, [] { Load("new.hex", 0x0000, {0x01}); }, 1, 0,
       nothing, "load of new.hex"},
      {"a load without the clear", [] { Store(0x0101, {0x77}); },
       [] { Load("add.bin", 0x0100, {0x99}, false); }, 1, 0, nothing, "load of add.bin"},
      {"a load that only clears", [] { Load("a.hex", 0x8000, {0x42}); }, [] { Load("empty.hex", 0, {}); }, 1, 0,
       nothing, "load of empty.hex"},
      {"two hex digits typed into a byte", [] { Store(0x2000, {0x12}); },
       [] {
         Store(0x2000, {0x42});
         StoreSecondDigit(0x2000, 0x4F);
       },
       1, 0, nothing, "1 byte at 2000h"},
      {"several in a row, all undone",
       nothing,
       [] {
         Store(0x0100, {0x74});
         Store(0x0101, {0x12});
         Store(0x0100, {0xE4, 0x00});
       },
       3, 0, nothing, "1 byte at 0100h"},
      {"several in a row, two undone", nothing,
       [] {
         Store(0x0100, {0x74});
         Store(0x0101, {0x12});
         Store(0x0102, {0x22});
       },
       2, 0, [] { Store(0x0100, {0x74}); }, "1 byte at 0101h"},
      {"undo past a load", [] { Store(0x0000, {0x02}); },
       [] {
         Store(0x0100, {0x01});
         Load("prog.hex", 0x2000, {0xAA});
         Store(0x2000, {0xAB});
       },
       3, 0, nothing, "1 byte at 0100h"},
      {"undo and redo of a load", nothing, [] { Load("prog.hex", 0x2000, {0xAA, 0xBB}); }, 1, 1,
       [] { Load("prog.hex", 0x2000, {0xAA, 0xBB}); }, "load of prog.hex"},
      {"redo of two of three", nothing,
       [] {
         Store(0x0100, {0x01});
         Store(0x0101, {0x02});
         Store(0x0102, {0x03});
       },
       3, 2,
       [] {
         Store(0x0100, {0x01});
         Store(0x0101, {0x02});
       },
       "1 byte at 0101h"},
  };
  for (const JournalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(code.Allocate());
    c.before();
    c.changes();
    std::optional<JournalStep> last;
    for (int i = 0; i < c.undos; ++i) {
      last = code.Undo();
      ASSERT_TRUE(last.has_value()) << "undo " << i;
    }
    for (int i = 0; i < c.redos; ++i) {
      last = code.Redo();
      ASSERT_TRUE(last.has_value()) << "redo " << i;
    }
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->what, c.lastMessage);
    // Code memory is as `before` and the changes that stay made it, flags included.
    const Picture got = Take();
    ASSERT_TRUE(code.Allocate());
    c.before();
    c.expected();
    EXPECT_EQ(got, Take());
  }
}

// A store longer than code memory goes round it: every address keeps the last byte meant for it.
TEST(CodeMemoryJournal, AStoreLongerThanCodeMemoryKeepsTheLastByteOfEachAddress) {
  ASSERT_TRUE(code.Allocate());
  std::vector<uint8_t> bytes(kCodeSize + 2);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  Store(0x0100, bytes);
  EXPECT_EQ(code.Byte(0x0100), bytes[kCodeSize]);
  EXPECT_EQ(code.Byte(0x0101), bytes[kCodeSize + 1]);
  EXPECT_EQ(code.Byte(0x0102), bytes[2]);
  EXPECT_EQ(code.Byte(0x00FF), bytes[kCodeSize - 1]);
}

TEST(CodeMemoryJournal, ANewChangeMakesTheUndoneStepsUnreachable) {
  ASSERT_TRUE(code.Allocate());
  Store(0x0100, {0x01});
  Store(0x0101, {0x02});
  ASSERT_TRUE(code.Undo());
  Store(0x0102, {0x03});
  EXPECT_FALSE(code.Redo()) << "the undone store at 0101h is gone";
  EXPECT_EQ(code.Byte(0x0101), 0x00);
  ASSERT_TRUE(code.Undo());
  ASSERT_TRUE(code.Undo());
  EXPECT_FALSE(code.Undo()) << "nothing is left before the first change";
  EXPECT_EQ(code.Byte(0x0100), 0x00);
  EXPECT_EQ(code.Byte(0x0102), 0x00);
}

TEST(CodeMemoryJournal, AnUndoReportsTheRangeItRedraws) {
  ASSERT_TRUE(code.Allocate());
  Store(0x0100, {0x02, 0x20, 0x00});
  const std::optional<JournalStep> step = code.Undo();
  ASSERT_TRUE(step);
  EXPECT_EQ(step->first, 0x0100);
  EXPECT_EQ(step->count, 3u);
  Load("prog.hex", 0x0000, {0x01});
  const std::optional<JournalStep> load = code.Undo();
  ASSERT_TRUE(load);
  EXPECT_EQ(load->count, kCodeSize);
}

TEST(CodeMemoryJournal, AChangeThatChangesNothingLeavesNoStep) {
  ASSERT_TRUE(code.Allocate());
  EXPECT_FALSE(code.BeginLoad("empty.hex").Commit());
  EXPECT_FALSE(code.Undo()) << "a load of nothing";
  Store(0x0100, {0x00, 0x00});
  EXPECT_FALSE(code.Undo()) << "bytes stored over themselves";
  EXPECT_FALSE(code.HasUnsavedChanges());
}

TEST(CodeMemoryJournal, UnsavedChangesTable) {
  const struct {
    const char* name;
    std::function<void()> steps;
    bool unsaved;
  } cases[] = {
      {"nothing since start-up", [] {}, false},
      {"a load", [] { Load("a.hex", 0, {1}); code.MarkSaved(); }, false},
      {"a typed byte", [] { Store(0x0100, {1}); }, true},
      {"a typed byte after a load", [] { Load("a.hex", 0, {1}); code.MarkSaved(); Store(0x0100, {1}); }, true},
      {"a typed byte, then a save", [] { Store(0x0100, {1}); code.MarkSaved(); }, false},
      {"a typed byte undone", [] { Store(0x0100, {1}); code.Undo(); }, false},
      {"a typed byte undone and done again", [] { Store(0x0100, {1}); code.Undo(); code.Redo(); }, true},
      {"a load undone", [] { Load("a.hex", 0, {1}); code.MarkSaved(); code.Undo(); }, true},
      {"a save, then an undo behind it",
       [] { Store(0x0100, {1}); code.MarkSaved(); code.Undo(); }, true},
      {"two hex digits typed into a byte, one undo",
       [] { Store(0x0100, {0x40}); StoreSecondDigit(0x0100, 0x41); code.Undo(); }, false},
      {"two hex digits typed into a byte after a save, one undo",
       [] { Store(0x0100, {1}); code.MarkSaved(); Store(0x0100, {0x41}); StoreSecondDigit(0x0100, 0x4F); code.Undo(); },
       false},
      {"a second digit that brings the byte back",
       [] { Store(0x0100, {0x10}); StoreSecondDigit(0x0100, 0x00); }, false},
      {"a failed load after a typed byte",
       [] { Store(0x0100, {1}); LoadGroup load = code.BeginLoad("bad.hex"); load.Clear(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(code.Allocate());
    c.steps();
    EXPECT_EQ(code.HasUnsavedChanges(), c.unsaved);
  }
}

// A save holds the changes of its range only: whether the changes since the saved contents
// all lie in a range decides whether a save of that range counts as a save.
TEST(CodeMemoryJournal, ChangesLieWithinTable) {
  const struct {
    const char* name;
    std::function<void()> steps;
    uint16_t first, last;
    bool within;
  } cases[] = {
      {"no change", [] {}, 0x0100, 0x0100, true},
      {"a typed byte in the range", [] { Store(0x0100, {1}); }, 0x0000, 0x01FF, true},
      {"a typed byte outside the range", [] { Store(0x1000, {1}); }, 0x0000, 0x01FF, false},
      {"one change in, one out", [] { Store(0x0100, {1}); Store(0x1000, {1}); }, 0x0000, 0x01FF, false},
      {"bytes across the range's end", [] { Store(0x01FF, {1, 2}); }, 0x0000, 0x01FF, false},
      {"a change before an earlier save outside",
       [] { Store(0x1000, {1}); code.MarkSaved(); Store(0x0100, {1}); }, 0x0000, 0x01FF, true},
      {"a load", [] { Load("a.hex", 0, {1}); }, 0x0000, 0x01FF, false},
      {"a load, whole image", [] { Load("a.hex", 0, {1}); }, 0x0000, 0xFFFF, true},
      {"bytes past FFFFh on to 0000h", [] { Store(0xFFFF, {1, 2}); }, 0xFF00, 0xFFFF, false},
      {"bytes past FFFFh, whole image", [] { Store(0xFFFF, {1, 2}); }, 0x0000, 0xFFFF, true},
      {"a saved change undone outside the range",
       [] { Store(0x1000, {1}); code.MarkSaved(); code.Undo(); }, 0x0000, 0x01FF, false},
      {"a saved change undone inside the range",
       [] { Store(0x0100, {1}); code.MarkSaved(); code.Undo(); }, 0x0000, 0x01FF, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(code.Allocate());
    c.steps();
    EXPECT_EQ(code.ChangesLieWithin(c.first, c.last), c.within);
  }
}

// A load that is not committed (the file broke off) puts everything back: bytes, flags, and
// no step in the journal.
TEST(CodeMemoryJournal, ALoadGroupThatIsNotCommittedPutsEverythingBack) {
  ASSERT_TRUE(code.Allocate());
  Load("a.hex", 0x7FFF, {0x55, 0x66});
  Store(0x0100, {0x01});
  const Picture before = Take();
  {
    LoadGroup load = code.BeginLoad("b.hex");
    load.Clear();
    load.Store(0x0000, std::vector<uint8_t>{0x11, 0x22});
    load.MarkFilled(0x0000, 2);
    EXPECT_EQ(code.Byte(0x0000), 0x11) << "the load stores as it goes";
  }
  EXPECT_EQ(Take(), before);
  EXPECT_TRUE(code.HasUnsavedChanges());
  const std::optional<JournalStep> undone = code.Undo();
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->what, "1 byte at 0100h");
}

// Only the second digit of the same byte joins the first: a store elsewhere, of another
// length, after an undo or after a save is a step of its own.
TEST(CodeMemoryJournal, ASecondDigitJoinsOnlyTheStepOfItsByte) {
  const struct {
    const char* name;
    std::function<void()> steps;
    int undos;  // steps in the journal afterwards
  } cases[] = {
      {"the same byte", [] { Store(0x0100, {0x40}); StoreSecondDigit(0x0100, 0x41); }, 1},
      {"another byte", [] { Store(0x0100, {0x40}); StoreSecondDigit(0x0101, 0x41); }, 2},
      {"after three bytes at the address", [] { Store(0x0100, {1, 2, 3}); StoreSecondDigit(0x0100, 0x41); }, 2},
      {"after an undo", [] { Store(0x0200, {1}); Store(0x0100, {0x40}); code.Undo(); StoreSecondDigit(0x0100, 0x41); }, 2},
      {"after a save", [] { Store(0x0100, {0x40}); code.MarkSaved(); StoreSecondDigit(0x0100, 0x41); }, 2},
      {"after a load", [] { Load("a.hex", 0x0100, {0x40}); StoreSecondDigit(0x0100, 0x41); }, 2},
      {"back to the byte before", [] { Store(0x0100, {0x40}); StoreSecondDigit(0x0100, 0x00); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(code.Allocate());
    c.steps();
    int undos = 0;
    while (code.Undo()) ++undos;
    EXPECT_EQ(undos, c.undos);
  }
}

TEST(CodeMemoryJournal, TheJournalKeepsToItsBoundAndForgetsTheOldestLoads) {
  ASSERT_TRUE(code.Allocate());
  const int loads = static_cast<int>(CodeMemory::kJournalByteBound / kCodeSize) + 50;
  for (int i = 0; i < loads; ++i) {
    Load("n.hex", static_cast<uint16_t>(i * 61), {static_cast<uint8_t>(i | 1)});
  }
  EXPECT_LE(code.JournalBytes(), CodeMemory::kJournalByteBound);
  int undone = 0;
  while (code.Undo()) ++undone;
  EXPECT_GT(undone, loads - 100);
  EXPECT_LT(undone, loads);
  // The oldest loads are forgotten: the image is that of a load in between, not empty.
  EXPECT_NE(code.Blocks(), BlockFlags{});
}

}  // namespace
}  // namespace vortan

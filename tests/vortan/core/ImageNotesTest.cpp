// The notes' journal ordered with code memory's: Ctrl-Z takes back whichever change came
// last, Ctrl-Y does them again in their order, and a new change ends what could be redone.
#include "vortan/core/ImageNotes.h"

#include <gtest/gtest.h>

#include <vector>

namespace vortan {
namespace {

ControlFile Named(const char* name) {
  ControlFile control;
  control.labels = {{0x0100, name}};
  return control;
}

class ImageNotesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(code.Allocate()); }
  void Store(uint8_t value) { code.Store(0x0200, std::vector<uint8_t>{value}); }
  std::string Name() const { return notes.Control().labels.empty() ? "" : notes.Control().labels[0].name; }

  CodeMemory code;
  ImageNotes notes;
};

TEST_F(ImageNotesTest, UndoAndRedoTakeTheStepsInTheirOrder) {
  Store(0x11);                                       // code 1
  notes.Change(code, Named("ONE"), "name ONE");     // notes 1
  Store(0x22);                                       // code 2
  notes.Change(code, Named("TWO"), "name TWO");     // notes 2

  std::optional<JournalStep> step = notes.Undo(code);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->what, "name TWO");
  EXPECT_EQ(step->count, 0u);
  EXPECT_EQ(Name(), "ONE");
  step = notes.Undo(code);
  ASSERT_TRUE(step);
  EXPECT_EQ(step->count, 1u);  // code 2
  EXPECT_EQ(code.Byte(0x0200), 0x11);
  EXPECT_EQ(notes.Undo(code)->what, "name ONE");
  EXPECT_EQ(Name(), "");
  notes.Undo(code);  // code 1
  EXPECT_EQ(code.Byte(0x0200), 0x00);
  EXPECT_FALSE(notes.Undo(code));

  notes.Redo(code);
  EXPECT_EQ(code.Byte(0x0200), 0x11);
  EXPECT_EQ(Name(), "");
  EXPECT_EQ(notes.Redo(code)->what, "name ONE");
  notes.Redo(code);
  EXPECT_EQ(code.Byte(0x0200), 0x22);
  EXPECT_EQ(Name(), "ONE");
  notes.Redo(code);
  EXPECT_EQ(Name(), "TWO");
  EXPECT_FALSE(notes.Redo(code));
}

TEST_F(ImageNotesTest, ANewChangeEndsWhatCouldBeRedone) {
  notes.Change(code, Named("ONE"), "name ONE");
  notes.Undo(code);
  Store(0x33);  // a change of code memory after the name was taken back
  EXPECT_FALSE(notes.Redo(code));
  EXPECT_EQ(Name(), "");

  Store(0x44);
  notes.Undo(code);  // code
  notes.Change(code, Named("TWO"), "name TWO");  // a change of the notes ends code memory's redo
  EXPECT_FALSE(notes.Redo(code));
  EXPECT_EQ(code.Byte(0x0200), 0x33);

  const uint64_t revision = notes.Revision();
  notes.Reset("prog.ctl", Named("LOADED"));
  EXPECT_GT(notes.Revision(), revision);
  EXPECT_EQ(notes.FileName(), "prog.ctl");
  EXPECT_EQ(notes.Undo(code)->count, 1u);  // the notes' steps went with the load
  EXPECT_EQ(Name(), "LOADED");
}

}  // namespace
}  // namespace vortan

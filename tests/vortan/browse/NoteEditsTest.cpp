// The checked changes of the notes: names (valid, unique, empty removes), comments, and
// marks that replace what other marks said about their bytes.
#include "vortan/browse/NoteEdits.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

ControlFile Notes() {
  ControlFile control;
  control.entries = {{0x0100, "INIT"}, {0x0200, ""}};
  control.labels = {{0x0300, "LOOP"}};
  control.comments = {{0x0300, "waits"}};
  return control;
}

TEST(NoteEditsTest, Names) {
  const struct {
    uint16_t address;
    const char* typed;
    bool taken;
    const char* what;
  } cases[] = {
      {0x0400, " START ", true, "name START at 0400h"},
      {0x0300, "WAIT", true, "name WAIT at 0300h"},  // a new name for a named address
      {0x0100, "BOOT", true, "name BOOT at 0100h"},  // an entry keeps its name on its line
      {0x0300, "", true, "name removed at 0300h"},
      {0x0100, "", true, "name removed at 0100h"},
      {0x0400, "", false, "No name at 0400h"},
      {0x0400, "loop", false, "Name already used at 0300h"},
      {0x0400, "INIT", false, "Name already used at 0100h"},
      {0x0300, "LOOP", false, "Already named LOOP"},     // the same name again changes nothing
      {0x0400, "1ST", false, "Not a valid name: 1ST"},
      {0x0400, "L0500", false, "Not a valid name: L0500"},  // a label the listings make up
      {0x0400, "A B", false, "Not a valid name: A B"},
      {0x0400, "DPTR", false, "Not a valid name: DPTR"},  // a word of the assemblers
      {0x0400, "X23456789012345678901234567890123", false, ""},  // 33 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const NoteEdit edit = NameAddress(Notes(), c.address, c.typed);
    ASSERT_EQ(edit.control.has_value(), c.taken) << edit.what;
    if (*c.what) {
      EXPECT_EQ(edit.what, c.what);
    }
    if (!edit.control) continue;
    const std::string name = std::string(c.typed) == " START " ? "START" : c.typed;
    EXPECT_EQ(NameInNotes(*edit.control, c.address), name);
    EXPECT_EQ(edit.control->entries.size(), 2u);  // entries stay entries
  }
}

TEST(NoteEditsTest, Comments) {
  NoteEdit edit = CommentAddress(Notes(), 0x0100, "  sets up the stack ");
  ASSERT_TRUE(edit.control);
  EXPECT_EQ(CommentInNotes(*edit.control, 0x0100), "sets up the stack");
  EXPECT_EQ(edit.what, "comment at 0100h");
  edit = CommentAddress(*edit.control, 0x0300, "");
  ASSERT_TRUE(edit.control);
  EXPECT_EQ(CommentInNotes(*edit.control, 0x0300), "");
  EXPECT_EQ(edit.control->comments.size(), 1u);
  EXPECT_FALSE(CommentAddress(Notes(), 0x0500, "").control);
}

TEST(NoteEditsTest, MarksReplaceWhatOtherMarksSaid) {
  ControlFile control;
  control.ranges = {{ControlRangeKind::kData, {0x0100, 0x01FF}}, {ControlRangeKind::kWords, {0x0300, 0x030F}}};
  NoteEdit edit = MarkRange(control, {0x0140, 0x014F}, ControlRangeKind::kText);
  ASSERT_TRUE(edit.control);
  EXPECT_EQ(edit.what, "text 0140h-014Fh");
  EXPECT_EQ(edit.control->ranges, (std::vector<ControlRange>{{ControlRangeKind::kData, {0x0100, 0x013F}},
                                                             {ControlRangeKind::kText, {0x0140, 0x014F}},
                                                             {ControlRangeKind::kData, {0x0150, 0x01FF}},
                                                             {ControlRangeKind::kWords, {0x0300, 0x030F}}}));
  // A table of words keeps whole words, the mark's and what is left of the old one's.
  edit = MarkRange(control, {0x0305, 0x0309}, ControlRangeKind::kCode);
  ASSERT_TRUE(edit.control);
  EXPECT_EQ(edit.control->ranges, (std::vector<ControlRange>{{ControlRangeKind::kData, {0x0100, 0x01FF}},
                                                             {ControlRangeKind::kWords, {0x0300, 0x0303}},
                                                             {ControlRangeKind::kCode, {0x0305, 0x0309}},
                                                             {ControlRangeKind::kWords, {0x030A, 0x030F}}}));
  edit = MarkRange(control, {0x0400, 0x0404}, ControlRangeKind::kWords);
  ASSERT_TRUE(edit.control);
  EXPECT_EQ(edit.control->ranges.back(), (ControlRange{ControlRangeKind::kWords, {0x0400, 0x0403}}));
  EXPECT_FALSE(MarkRange(control, {0x0400, 0x0400}, ControlRangeKind::kWords).control);
  EXPECT_FALSE(MarkRange(control, {0x0100, 0x01FF}, ControlRangeKind::kData).control);  // nothing changes
}

}  // namespace
}  // namespace vortan

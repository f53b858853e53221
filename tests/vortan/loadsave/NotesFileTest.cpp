// The notes beside a loaded file: which file they are read from and written to, what a file
// that cannot be read or written costs, and that an image is never taken for its own notes.
#include "vortan/loadsave/NotesFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vortan/objfile/CommandFixture.h"

namespace vortan {
namespace {

using namespace vortan::testing;

class NotesFileTest : public ObjectFileCommandTest {
 protected:
  ControlFile Named(const char* name) {
    ControlFile control;
    control.labels = {{0x0050, name}};
    return control;
  }
};

TEST_F(NotesFileTest, WhereTheNotesOfALoadedFileAreKept) {
  const std::string image = PutFile("prog.hex", {});
  PutFile("prog.ctl", TextBytes("label 0050 PUTS\n"));
  const std::string notesAsImage = PutFile("image.ctl", TextBytes("# a control file loaded as bytes\n"));
  PutFile("bad.ctl", TextBytes("lable 0050 PUTS\n"));
  const struct {
    std::string loaded;
    std::string fileName;  // where the notes are written; empty: nowhere
    ControlFile control;
    std::string problem;
  } cases[] = {
      {image, dir.File("prog.ctl"), Named("PUTS"), ""},
      {dir.File("new.hex"), dir.File("new.ctl"), {}, ""},
      // Written there, the notes would take the place of the image.
      {notesAsImage, "", {}, ""},
      {dir.File("bad.bin"), "", {}, dir.File("bad.ctl") + ":1: unknown directive 'lable', notes not written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loaded);
    EXPECT_EQ(ReadNotesOf(session, c.loaded), c.problem);
    EXPECT_EQ(session.notes.FileName(), c.fileName);
    EXPECT_EQ(session.notes.Control(), c.control);
    EXPECT_FALSE(session.notes.Unwritten());
  }
}

// A write that fails keeps the old file and the notes, says so, and leaves them unwritten
// until a write succeeds.
TEST_F(NotesFileTest, AFailedWriteIsShownAndKeepsTheNotes) {
  session.notes.SetStore(WriteNotesFile);
  ASSERT_EQ(ReadNotesOf(session, dir.File("prog.hex")), "");
  std::filesystem::create_directory(dir.File("prog.ctl"));
  session.notes.Change(session.code, Named("PUTS"), "name PUTS at 0050h");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].substr(0, 19), "File access error: ");
  EXPECT_NE(messages[0].find("prog.ctl: notes not written"), std::string::npos) << messages[0];
  EXPECT_TRUE(session.notes.Unwritten());
  EXPECT_EQ(session.notes.Control(), Named("PUTS"));

  std::filesystem::remove(dir.File("prog.ctl"));
  session.notes.Change(session.code, Named("PRINT"), "name PRINT at 0050h");
  EXPECT_FALSE(session.notes.Unwritten());
  EXPECT_EQ(ReadText(dir.File("prog.ctl")), "label 0050 PRINT\n");
  session.notes.Undo(session.code);
  EXPECT_EQ(ReadText(dir.File("prog.ctl")), "label 0050 PUTS\n");
}

}  // namespace
}  // namespace vortan

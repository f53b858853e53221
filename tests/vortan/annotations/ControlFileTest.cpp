#include "vortan/annotations/ControlFile.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

// Every directive in the forms a user writes: addresses in each hex form, ranges with and
// without blanks, a one-byte range, comments, upper-case directive words.
TEST(ControlFile, ReadsEveryDirective) {
  const ControlFileRead read = ReadControlFile(
      "# the monitor at 0000h\n"
      "entry 0\n"
      "entry 2003H rom_timer   # forwarded vector\n"
      "label 0x1F00 print_inline\n"
      "LABEL 0fffeh last_word\n"
      "code 0100-01FF\n"
      "data 0200H - 020FH\n"
      "text 0x300-0x31f\n"
      "words 0400-0407\n"
      "code 0500\n"
      "\n"
      "   \t\n"
      "comment 1F00 prints the text after its call; # and all\n",
      "mon.ctl");
  ASSERT_FALSE(read.error) << ErrorText(*read.error);
  const ControlFile expected{
      {{0x0000, ""}, {0x2003, "rom_timer"}},
      {{0x1F00, "print_inline"}, {0xFFFE, "last_word"}},
      {{ControlRangeKind::kCode, {0x0100, 0x01FF}},
       {ControlRangeKind::kData, {0x0200, 0x020F}},
       {ControlRangeKind::kText, {0x0300, 0x031F}},
       {ControlRangeKind::kWords, {0x0400, 0x0407}},
       {ControlRangeKind::kCode, {0x0500, 0x0500}}},
      {{0x1F00, "prints the text after its call; # and all"}},
  };
  EXPECT_EQ(read.control, expected);
}

// Each fault stops the reading at its line, named with the file.
TEST(ControlFile, ErrorsNameTheFileAndTheLine) {
  const struct {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"entry 0\nstart 0100\n", 2, "unknown directive 'start'"},
      {"entry\n", 1, "entry needs an address"},
      {"entry 10000\n", 1, "not an address from 0 to FFFFh: '10000'"},
      {"entry 12G main\n", 1, "not an address from 0 to FFFFh: '12G'"},
      {"entry 0100 main extra\n", 1, "expected entry ADDR [NAME]"},
      {"label 0100\n", 1, "expected label ADDR NAME"},
      {"# names\nlabel 0100 9lives\n", 2, "not a name: '9lives'"},
      {"label 0100 put-char\n", 1, "not a name: 'put-char'"},
      {"label 0100 main\nentry 0200 main\n", 2, "'main' names 0100h already"},
      {"code\n", 1, "code needs a range A-B"},
      {"data 0200-01FF\n", 1, "the range ends before it starts"},
      {"text 0100-\n", 1, "not an address from 0 to FFFFh: ''"},
      {"code 0100 0200\n", 1, "not an address from 0 to FFFFh: '0100 0200'"},
      {"words 0400-0402\n", 1, "a table of words has an even number of bytes"},
      {"comment 0100\n", 1, "comment needs a text"},
      {"entry 0\r\nlabel 0100 a b\r\n", 2, "expected label ADDR NAME"},
  };
  for (const auto& c : cases) {
    const ControlFileRead read = ReadControlFile(c.text, "fw.ctl");
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(*read.error, (AnnotationError{"fw.ctl", c.line, c.message})) << c.text;
    EXPECT_EQ(ErrorText(*read.error), "fw.ctl:" + std::to_string(c.line) + ": " + c.message);
  }
}

// The same name may be given to the same address twice (an entry and its label).
TEST(ControlFile, OneNameTwiceForOneAddressIsNoConflict) {
  const ControlFileRead read = ReadControlFile("entry 0100 main\nlabel 100H main\n", "a.ctl");
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.control.labels.size(), 1u);
}

// What the writer writes reads back as the same directives, and writing those again gives
// the same text: a user can start from a written file, edit it and run again.
TEST(ControlFile, WrittenFileReadsBackTheSame) {
  const ControlFileRead first = ReadControlFile(
      "entry 0\nentry 0x2003 rom_timer\nlabel 0FFFEH last\n"
      "code 100-1ff\ndata 200H-20FH\ntext 0300-0300\nwords 0400-0407\n"
      "comment 0 reset: # jumps past the vectors\ncomment FFFF  trailing blanks   \n",
      "in.ctl");
  ASSERT_FALSE(first.error);
  const std::string written = WriteControlFile(first.control);
  const ControlFileRead second = ReadControlFile(written, "out.ctl");
  ASSERT_FALSE(second.error) << ErrorText(*second.error) << "\n" << written;
  EXPECT_EQ(second.control, first.control);
  EXPECT_EQ(WriteControlFile(second.control), written);
  EXPECT_EQ(written,
            "entry 0000\nentry 2003 rom_timer\nlabel FFFE last\n"
            "code 0100-01FF\ndata 0200-020F\ntext 0300-0300\nwords 0400-0407\n"
            "comment 0000 reset: # jumps past the vectors\ncomment FFFF trailing blanks\n");
}

// A comment the caller made with line ends in it stays one line of the file.
TEST(ControlFile, LineEndsInACommentBecomeBlanks) {
  ControlFile control;
  control.comments.push_back({0x0100, "two\nlines"});
  const std::string written = WriteControlFile(control);
  EXPECT_EQ(written, "comment 0100 two lines\n");
  EXPECT_EQ(ReadControlFile(written, "x.ctl").control.comments[0].text, "two lines");
}

TEST(ControlFile, EmptyTextHasNoDirectives) {
  const ControlFileRead read = ReadControlFile("", "empty.ctl");
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.control, ControlFile{});
  EXPECT_EQ(WriteControlFile(ControlFile{}), "");
}

// The workbench and the batch listing look for the same file beside an image.
TEST(ControlFile, TheFileBesideAnImageTakesItsNameWithoutTheExtension) {
  const struct {
    const char* image;
    const char* control;
  } cases[] = {
      {"prog.hex", "prog.ctl"},          {"dir/prog.HEX", "dir/prog.ctl"}, {"prog", "prog.ctl"},
      {"v1.2/prog", "v1.2/prog.ctl"},    {".hidden", ".hidden.ctl"},       {"dir/.hidden", "dir/.hidden.ctl"},
      {"a.tar.bin", "a.tar.ctl"},        {"prog.ctl", "prog.ctl"},
  };
  for (const auto& c : cases) EXPECT_EQ(ControlFileNameBeside(c.image), c.control) << c.image;
}

}  // namespace
}  // namespace vortan

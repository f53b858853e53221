#pragma once
// What the readers of the files a user hands in (names files, control files) say about a
// line they cannot read: the file, the line and why, in the form compilers use, so that an
// editor jumps to it.
#include <string>
#include <string_view>

namespace vortan {

struct AnnotationError {
  std::string file;
  int line = 0;  // counted from 1
  std::string message;
  bool operator==(const AnnotationError&) const = default;
};

// "FILE:LINE: MESSAGE".
std::string ErrorText(const AnnotationError& error);

// The lines of a text one by one, numbered from 1, without their line ends (LF or CR LF).
class TextLines {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}
  // The next line, or false at the end of the text.
  bool Next(std::string_view& line);
  int Number() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

}  // namespace vortan

/*
 * Cuts a text into numbered lines and puts an error into one line; the views Next hands out point
 * into the caller's text.
 */
#include "vortan/annotations/AnnotationError.h"

namespace vortan {

std::string ErrorText(const AnnotationError& error) {
  return error.file + ":" + std::to_string(error.line) + ": " + error.message;
}

bool TextLines::Next(std::string_view& line) {
  if (rest_.empty()) return false;
  const size_t end = rest_.find('\n');
  line = rest_.substr(0, end);
  // A final line end leaves nothing, so no empty last line follows.
  rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
  if (line.ends_with('\r')) line.remove_suffix(1);
  ++number_;
  return true;
}

}  // namespace vortan

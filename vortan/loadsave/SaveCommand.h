#pragma once
// F2: saves a range of code memory as an Intel HEX or a binary file.
namespace vortan {

void SaveCommand();

}  // namespace vortan

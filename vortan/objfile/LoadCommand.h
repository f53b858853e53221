#pragma once
// F1: loads a HEX, OMF-51 or binary file into code memory.
namespace vortan {

void LoadCommand();

}  // namespace vortan

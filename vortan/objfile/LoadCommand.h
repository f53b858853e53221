#pragma once
// F1: loads a HEX, OMF-51 or binary file into code memory.
namespace vortan {

void LoadCommand();
// When the option "Clear code memory before data load" is on: all code memory to 00h and
// every block flag off. Otherwise nothing.
void ClearCodeMemory();

}  // namespace vortan

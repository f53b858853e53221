#pragma once
// The Code-RAM map: which 1 KB blocks of code memory a load has filled.
namespace vortan {

// Shows the 64 block marks in a window over the work area until a key is pressed, then
// puts the screen back.
void ShowCodeRamInfo();

}  // namespace vortan

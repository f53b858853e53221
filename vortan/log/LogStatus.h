#pragma once
// The LOG-File status field of the bottom panel and the LOG file's end at exit.
namespace vortan {

void ShowLogStatus();
void CloseLogAtExit();

}  // namespace vortan

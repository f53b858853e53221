#pragma once
// Choosing the MCU type whose SFR and SFB names the workbench uses.
#include "vortan/core/Session.h"

namespace vortan {

// The F3 dialog: one key picks a listed type; anything else keeps the selection.
void SelectMcuCommand(Session& session);
// currentMcuMask := mask of type currentMcu (nothing when currentMcu is 0 or out of range).
void ApplyMcuSelection(Session& session);
// Rewrites the MCU-Type status field of the bottom panel.
void ShowMcuStatus(const Session& session);

}  // namespace vortan

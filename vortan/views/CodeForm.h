#pragma once
// One form of the disassembly view's lines: the plain list of instructions from a start
// address, or the traced lines of the whole image (Ctrl-T). The view has one key loop for
// both: it edits the cursor line of the form shown, does what both forms do alike (Esc,
// Enter, undo and redo, search, F9, F10, Ctrl-T) and hands every other key to the form.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vortan {

class CodeForm {
 public:
  virtual ~CodeForm() = default;

  // Draws the form with the cursor on the line that shows `address`, in work-area row `row`
  // where the lines allow it (Ctrl-T from the other form).
  virtual void ShowAt(uint16_t address, int row) = 0;
  // Before each key: brings the lines up to date with code memory and the notes.
  virtual void Refresh() {}

  virtual uint16_t CursorAddress() const = 0;
  virtual int CursorRow() const = 0;
  // The mnemonic and operands of the cursor line, as its edit starts.
  virtual std::string EditText() const = 0;
  // The control keys that end the edit of the cursor line in this form.
  virtual std::span<const uint8_t> EndingKeys() const = 0;

  // Enter after a change: the typed text assembled at the cursor; a line the assembler
  // refuses is returned, to be shown in the field again for correction.
  virtual std::optional<std::string> Assemble(const std::string& typed) = 0;
  // Draws what an undo or a redo changed (before its message is shown).
  virtual void Redraw() = 0;
  // A search hit: the cursor on it and the lines drawn (true), or refused with a message of
  // the form's own and nothing changed (false).
  virtual bool MoveToHit(uint16_t found) = 0;
  // F9: a new start address asked for and shown.
  virtual void NewStart() = 0;
  // A key of the form's own (an extended key when `key` is 0): false when it is none.
  virtual bool ActOnKey(uint8_t key, uint8_t scan) = 0;
};

}  // namespace vortan

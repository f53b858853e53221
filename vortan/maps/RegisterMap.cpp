#include "vortan/maps/RegisterMap.h"

#include "vortan/core/HexText.h"
#include "vortan/core/Session.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"

namespace vortan {

namespace {

constexpr int kFirstRow = 6;
constexpr int kRows = 16;
constexpr int kCellsPerRow = 8;
constexpr size_t kNameField = 7;  // name and dots; the eighth column is the separating blank

std::string Cell(const SymbolTableType& table, uint8_t address, uint16_t mcuMask) {
  std::string cell = HexByte(address);
  const SymbolRecord* symbol = FindSymbolByAddress(table, address, mcuMask);
  const std::string name = symbol != nullptr ? symbol->name : std::string();
  cell += name;
  if (name.size() < kNameField) cell.append(kNameField - name.size(), '.');
  // The row is exactly 80 columns wide, so an 8-character name has only the blank's column.
  if (name.size() <= kNameField) cell += ' ';
  return cell;
}

}  // namespace

std::string RegisterMapRow(const SymbolTableType& table, int r, uint16_t mcuMask) {
  std::string row;
  for (int c = 0; c < kCellsPerRow; ++c) {
    row += Cell(table, static_cast<uint8_t>(0x80 + 16 * c + r), mcuMask);
  }
  return row;
}

void ShowRegisterMap(const SymbolTableType& table, uint16_t mcuMask) {
  SaveWindow();
  for (int r = 0; r < kRows; ++r) {
    PutTextAttr(1, kFirstRow + r, RegisterMapRow(table, r, mcuMask), kAttrWork);
  }
  DropScanCode(ReadKeyByte());
  RestoreWindow();
}

}  // namespace vortan

#pragma once
// What a trace found out about an image: for every address whether it begins an instruction,
// lies inside one or is data; which code addresses are targets and which data addresses code
// reads; the tables it read; who refers to each address; and the notes for the user.
#include <algorithm>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vortan::trace {

enum class ByteRole : uint8_t { kData, kOpcode, kOperand };

// How one address refers to another.
enum class ReferenceKind : uint8_t {
  kJump,      // SJMP, AJMP, LJMP
  kBranch,    // a conditional jump, CJNE, DJNZ
  kCall,      // ACALL, LCALL
  kComputed,  // a computed jump (JMP @A+DPTR, an address pushed and returned to) leads there
  kTable,     // a table of code addresses, read for a computed jump, holds it
  kLoads,     // MOV DPTR,#data16 loads it for a MOVC or MOVX through DPTR
  kReads,     // a MOVC A,@A+DPTR reads it (the table's start)
};

struct CrossReference {
  uint16_t from;  // the instruction that refers (for kTable: the table entry)
  uint16_t to;
  ReferenceKind kind;
  bool operator==(const CrossReference&) const = default;
};

// A table a computed jump was seen to use.
enum class TableKind : uint8_t {
  kJumps,  // a run of jump instructions indexed by A
  kWords,  // 16-bit code addresses, `stride` bytes apart
  kSplit,  // the low bytes of the addresses in one table, the high bytes in another
};

struct TableFound {
  TableKind kind;
  uint16_t jumpAt;     // the computed jump that uses it
  uint16_t start;      // the first entry (kSplit: of the low bytes)
  uint16_t highStart;  // kSplit: the first high byte
  uint16_t count;      // entries read
  uint8_t stride;      // bytes from one entry to the next
  bool lowFirst;       // kWords: the low byte before the high byte
};

// How a data byte of a table is to be listed: with the name of the code address it holds.
enum class EntryForm : uint8_t {
  kWordHighFirst,  // this byte and the next: the address, high byte first
  kWordLowFirst,   // this byte and the next: the address, low byte first
  kLowByte,        // this byte: the low byte of the address
  kHighByte,       // this byte: the high byte of the address
};

struct TableEntry {
  uint16_t address;
  EntryForm form;
  uint16_t target;
  bool operator==(const TableEntry&) const = default;
};

// Where the trace started following code.
enum class EntryKind : uint8_t {
  kReset,     // the reset vector (or the lowest loaded address of a program linked elsewhere)
  kVector,    // an interrupt vector slot that holds code
  kUser,      // an entry point or a range of code the user gave
  kConstant,  // a code address the code keeps as a constant: stored, pushed or handed to a routine
  kGuessed,   // code nothing in the image reaches, taken for code because it decodes cleanly
};

struct EntryPoint {
  uint16_t address;
  EntryKind kind;
  bool operator==(const EntryPoint&) const = default;
};

// Bytes after a call that the called routine reads as its arguments (a text, numbers): data,
// from `start` up to `end` (excluded); the code goes on where the routine returns to.
struct InlineData {
  uint16_t call;
  uint16_t start;
  uint16_t end;
  bool operator==(const InlineData&) const = default;
};

struct TraceResult {
  std::vector<ByteRole> roles = std::vector<ByteRole>(65536, ByteRole::kData);
  // Code addresses control reaches other than by falling through: jumped to, branched to,
  // called, read from a table, or given as an entry point. The listings label them.
  std::vector<bool> targets = std::vector<bool>(65536, false);
  // Addresses code reads as data (the start of a table read with MOVC through DPTR): the
  // listings label them when they lie in data.
  std::vector<bool> dataTargets = std::vector<bool>(65536, false);
  // MOV DPTR,#data16 instructions whose value is an address code uses (the value by the
  // instruction's address): the listings name the value there.
  std::map<uint16_t, uint16_t> addressConstants;
  std::vector<TableFound> tables;
  std::vector<TableEntry> tableEntries;      // by address
  std::vector<CrossReference> references;    // by target, then by referrer
  // Overlapping decodes and branches into memory that was not loaded, one text each.
  std::vector<std::string> notes;
  // Where the trace started, in the order it did.
  std::vector<EntryPoint> entries;
  // The data after calls, by call.
  std::vector<InlineData> inlineData;
  // Routines that never return (they end in a loop, start the program again or leave
  // their caller's stack behind): the bytes after a call to one are no code of its caller.
  std::vector<uint16_t> noReturn;
  // What the user said and the tracer adds to the lines: names of code memory addresses
  // (labels), of internal RAM addresses (the operands of direct addresses 00h-7Fh), and
  // comments by the address of their line (the user's, and "guessed" on code found by
  // --guess).
  std::map<uint16_t, std::string> names;
  std::map<uint8_t, std::string> ramNames;
  std::map<uint16_t, std::string> comments;

  // Who refers to `address`: the jumps, branches and calls to it, the tables that hold it,
  // the loads of it.
  std::span<const CrossReference> ReferencesTo(uint16_t address) const {
    const auto [first, last] = std::equal_range(references.begin(), references.end(), CrossReference{0, address, {}},
                                                [](const CrossReference& a, const CrossReference& b) { return a.to < b.to; });
    return {first, last};
  }
};

}  // namespace vortan::trace

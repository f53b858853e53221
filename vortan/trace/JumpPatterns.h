#pragma once
// The forms of computed jumps the tracer sees through, one object each: a pattern matches
// the registers where the jump is made and reads the table it finds. A new form is one more
// pattern in the list of JumpPatterns.cpp. The same for routines whose call is itself a
// computed jump (CLR A; JMP @A+DPTR).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vortan/trace/RegisterValues.h"
#include "vortan/trace/TraceResult.h"

namespace vortan::trace {

// Where control goes to an address computed at run time: a JMP @A+DPTR, a RET after two
// pushes of this path (as if DPTR held what was pushed and A were 0), a call of a routine
// that is CLR A; JMP @A+DPTR. The registers are those at the jump.
struct ComputedJump {
  uint16_t at;
  const RegisterValues& values;
};

// What the tracer lends a pattern that reads a table.
class TableReader {
 public:
  virtual ~TableReader() = default;
  virtual bool Loaded(uint32_t address) const = 0;
  virtual uint8_t Byte(uint32_t address) const = 0;
  virtual ByteRole Role(uint32_t address) const = 0;
  virtual bool IsTarget(uint32_t address) const = 0;
  // A code address found in a table: followed once, however many tables hold it.
  virtual void Follow(uint16_t from, uint16_t target, ReferenceKind kind) = 0;
  // True the first time `entry` of a run of jumps is read: a run entered at many places is
  // read to its end once.
  virtual bool FirstReadOfRunEntry(uint16_t entry) = 0;
  // How far apart a loop that starts with DPTR at `table` found the records it steps
  // through (0: no such loop was seen).
  virtual uint8_t RecordStride(uint16_t table) const = 0;
  virtual void Found(const TableFound& table) = 0;
  virtual void Entry(const TableEntry& entry) = 0;
};

// A table as a pattern saw it at the jump.
struct Sighting {
  uint16_t start = 0;
  uint16_t highStart = 0;              // two tables: where the high bytes begin
  uint8_t stride = 0;
  bool lowFirst = false;
  std::optional<uint16_t> indexedBy;   // A, where this path knows it
  uint16_t count = 0;                  // entries, where a compare bounded the index (0: unknown)
  uint16_t base = 0;                   // records: where the table of records starts
  // Tables whose length no instruction tells are read once every path has been followed,
  // so that an entry that turned out to be code ends them.
  bool afterPaths = false;
};

class JumpPattern {
 public:
  virtual ~JumpPattern() = default;
  virtual std::string_view Name() const = 0;
  virtual std::optional<Sighting> Match(const ComputedJump& jump) const = 0;
  virtual void Read(uint16_t at, const Sighting& sighting, TableReader& reader) const = 0;
};

// The patterns in the order they are tried; the first that matches reads its table.
std::span<const JumpPattern* const> JumpPatterns();

// What a called routine is, where its call is a computed jump of the caller's.
enum class CalleeEffect : uint8_t {
  kReturns,      // a routine of its own
  kJumpsToDptr,  // CLR A; JMP @A+DPTR: the call is a computed jump to DPTR
};

class CalleePattern {
 public:
  virtual ~CalleePattern() = default;
  virtual std::string_view Name() const = 0;
  virtual std::optional<CalleeEffect> Match(uint16_t callee, const TableReader& reader) const = 0;
};

std::span<const CalleePattern* const> CalleePatterns();

}  // namespace vortan::trace

/*
 * Chooses each key from the place the workbench is in and keeps no record of what earlier keys did
 * there. Next first serves a queued plan, the keys of a whole name, address or instruction. With
 * no plan for the current place it calls Choose, which either draws a single weighted key or
 * queues a new plan and takes its first key through Next. A range's end is drawn along with its
 * start and kept until the end is asked for. Every choice draws from the one seeded generator, so
 * an added or removed draw changes all the keys that follow for the same seed.
 */
#include "tests/vortan/app/KeyStormKeys.h"

#include <array>
#include <initializer_list>

#include "tests/vortan/app/KeyStormModel.h"
#include "vortan/ui/ConsoleServices.h"

namespace vortan::storm {

namespace {

// The count constructor is needed because a "\0" literal would give an empty string; the result is
// two bytes, 0 and the scan code.
std::string Ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }
std::string Byte(uint8_t byte) { return std::string(1, static_cast<char>(byte)); }

// AnyKey draws from these in four cases of ten, so each has about a 2 per cent share of its keys.
constexpr std::array<uint8_t, 20> kScans = {kScanF1,   kScanF2,   kScanF3,    kScanF4,    kScanF5,
                                            kScanF6,   kScanF7,   kScanF8,    kScanF9,    kScanF10,
                                            kScanHome, kScanUp,   kScanPgUp,  kScanLeft,  kScanRight,
                                            kScanEnd,  kScanDown, kScanPgDn,  kScanIns,   kScanDel};

}  // namespace

const std::vector<std::string>& StormFileNames() {
  // Built on the first call and kept for the rest of the program, so references to it stay valid.
  // NameToType draws evenly; listing a name twice would double its share.
  static const std::vector<std::string> names = {
      "BLINK.HEX",  "RAMP.HEX", "SEGMENT.HEX", "MODULE.OMF", "NOEND.OMF",  "PATTERN.BIN", "EMPTY.HEX",
      "JUNK.TXT",   "OUT.HEX",   "OUT.BIN",    "VORTAN.HEX", "VORTAN.BIN",  "VORTAN.LOG",
      "LIST.LOG",   "out.hex",  "SUB",         "NO SUCH.HEX"};
  return names;
}

// Continues the plan only while the workbench stays at the place it was made for. A stray key is
// returned without taking anything off the plan, so the planned text resumes with the key that was
// due.
std::string KeyChooser::Next(Place place, int mcuTypes) {
  if (place == planPlace_ && !plan_.empty()) {
    // Now and then a stray key in the middle of a name or an address.
    if (Chance(4)) return Chance(50) ? EditingKey() : AnyKey();
    std::string key = plan_.front();
    plan_.pop_front();
    return key;
  }
  // The workbench has moved on, or the plan is used up. Dropping the rest keeps half a name from
  // being resumed when the same dialog opens again later.
  plan_.clear();
  return Choose(place, mcuTypes);
}

// Replaces any earlier plan. The closing Enter also keeps the plan from being empty, even for an
// empty text; Choose relies on this when it calls Next straight afterwards, as an empty plan would
// send Next back into Choose.
void KeyChooser::Plan(Place place, const std::string& text, bool enter) {
  plan_.clear();
  planPlace_ = place;
  for (char ch : text) plan_.push_back(std::string(1, ch));
  if (enter) plan_.push_back(Byte(kKeyEnter));
}

std::string KeyChooser::AnyKey() {
  switch (Below(10)) {
    case 0: case 1: case 2: case 3:
      return Byte(static_cast<uint8_t>(0x20 + Below(0x5F)));  // printable
    case 4:
      // Starts at 1 because a leading 0 byte marks an extended key.
      return Byte(static_cast<uint8_t>(1 + Below(0x1F)));  // control keys: Enter, Tab, Esc, Backspace ...
    case 5:
      return Byte(static_cast<uint8_t>(0x80 + Below(0x80)));  // code page 437 characters
    default:
      return Ext(kScans[Below(kScans.size())]);
  }
}

std::string KeyChooser::EditingKey() {
  static const std::array<std::string, 7> keys = {Byte(kKeyBackspace), Ext(kScanLeft), Ext(kScanRight),
                                                  Ext(kScanHome),      Ext(kScanEnd),  Ext(kScanDel),
                                                  Byte(kKeyEsc)};
  return keys[Below(keys.size())];
}

// Writes four digits from the top nibble down, in one case throughout. 0040h becomes "0040" or
// "40".
std::string KeyChooser::HexDigits(uint16_t value) {
  static const char kUpper[] = "0123456789ABCDEF";
  static const char kLower[] = "0123456789abcdef";
  const char* digits = Chance(20) ? kLower : kUpper;
  std::string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 0xF];
  // Leading zeros are typed or left out.
  if (Chance(50)) {
    const size_t first = text.find_first_not_of('0');
    // Zero has no digit other than '0' to start from, so it is cut to a single "0", not to
    // nothing.
    text = first == std::string::npos ? "0" : text.substr(first);
  }
  return text;
}

// Half the addresses fall anywhere; the rest are split evenly between 0, the last 256 bytes and
// the first 1 KB.
uint16_t KeyChooser::Address() {
  switch (Below(6)) {
    case 0: return 0;
    case 1: return static_cast<uint16_t>(0xFF00 + Below(0x100));  // near the end of code memory
    case 2: return static_cast<uint16_t>(Below(0x400));
    default: return static_cast<uint16_t>(Below(0x10000));
  }
}

std::string KeyChooser::NameToType() {
  const std::vector<std::string>& names = StormFileNames();
  if (Chance(10)) {
    // The start of a name and Tab, which completes it (into the subdirectory, too).
    const std::string& name = names[Below(names.size())];
    // Tabs go into the plan as ordinary characters. The optional second name is typed after
    // whatever the completion left in the field.
    return name.substr(0, 1 + Below(3)) + (Chance(30) ? "\t\t" : "\t") + (Chance(30) ? names[Below(names.size())] : "");
  }
  if (Chance(8)) {
    // Any characters but the slash, so that no name leaves the directory.
    std::string name;
    const uint32_t length = 1 + Below(12);
    for (uint32_t i = 0; i < length; ++i) {
      char ch = static_cast<char>(0x20 + Below(0x5F));
      name += ch == '/' ? '_' : ch;
    }
    return name;
  }
  return names[Below(names.size())];
}

// The rolls below are cumulative limits: in the main menu F2 answers 16 to 29, which is 14 per
// cent. Moving one limit changes the share of both neighbours.
std::string KeyChooser::Choose(Place place, int mcuTypes) {
  switch (place) {
    case Place::kMainMenu: {
      // F1-F8, Ins and their character twins open the commands; Esc ends the run (the
      // storm starts the workbench again); anything else is "Invalid Input".
      const uint32_t roll = Below(100);
      if (roll < 16) return Ext(kScanF1);
      if (roll < 30) return Ext(kScanF2);
      if (roll < 38) return Ext(kScanF3);
      if (roll < 48) return Ext(kScanF4);
      if (roll < 58) return Ext(kScanF5);
      if (roll < 63) return Ext(kScanF6);
      if (roll < 69) return Ext(kScanF7);
      if (roll < 73) return Ext(kScanF8);
      if (roll < 77) return Ext(kScanIns);
      if (roll < 79) return Ext(kScanF10);
      // The characters whose codes equal the scan codes of F1 to F8 and Ins: ';' is 3Bh like F1,
      // 'R' is 52h like Ins.
      if (roll < 84) return Byte(static_cast<uint8_t>(";<=>?@ABR"[Below(9)]));
      if (roll < 86) return Byte(kKeyEsc);
      return AnyKey();
    }
    case Place::kLoadFormat:
      return Chance(85) ? Byte(static_cast<uint8_t>("HOBhob"[Below(6)])) : AnyKey();
    case Place::kSaveFormat:
      return Chance(85) ? Byte(static_cast<uint8_t>("HBhb"[Below(4)])) : AnyKey();
    case Place::kMcuSelection: {
      // The test for zero also keeps Below from dividing by zero.
      if (mcuTypes > 0 && Chance(75)) {
        // Types are counted from 1 and answered with one hex digit, hence the limit of 15: type 9
        // is '9', type 12 is 'C' or 'c'.
        const uint32_t type = 1 + Below(static_cast<uint32_t>(std::min(mcuTypes, 15)));
        return Byte(static_cast<uint8_t>(type < 10 ? '0' + type : (Chance(50) ? 'A' : 'a') + type - 10));
      }
      return AnyKey();
    }
    case Place::kLoadName:
    case Place::kSaveName:
    case Place::kLogName:
      // The save and LOG dialogs offer a name; Enter takes it.
      if (place != Place::kLoadName && Chance(35)) return Byte(kKeyEnter);
      if (Chance(3)) return Byte(kKeyEnter);  // an empty name in the load dialog
      Plan(place, NameToType());
      // The plan just made is for this place and not empty, so this call goes no deeper.
      return Next(place, mcuTypes);
    case Place::kFileExists:
    case Place::kLogCloseOrAdd:
    case Place::kLogSymbolsOrData: {
      // The answers, the likelier ones more often.
      const std::string answers = place == Place::kFileExists      ? "OOOOAAACCo"
                                  : place == Place::kLogCloseOrAdd ? "CCCAAAca"
                                                                   : "SSSDDDsd";
      return Chance(88) ? Byte(static_cast<uint8_t>(answers[Below(static_cast<uint32_t>(answers.size()))])) : AnyKey();
    }
    case Place::kSaveStart:
    case Place::kLogRangeStart: {
      // Mostly a short range; now and then the whole of code memory or a reversed one.
      const uint16_t start = Chance(3) ? 0 : Address();
      // Held in 32 bits so that a sum past FFFFh can be seen and cut: FFF0h + 3Fh is 1002Fh and
      // becomes FFFFh instead of wrapping to 002Fh.
      uint32_t end = start + (Chance(80) ? Below(0x40) : Below(0x400));
      if (Chance(2)) end = 0xFFFF;
      if (Chance(5)) end = Below(0x10000);
      // Stored before the stray-key return below, so an end is ready even if the start is never
      // typed as planned.
      rangeEnd_ = static_cast<uint16_t>(end > 0xFFFF ? 0xFFFF : end);
      if (Chance(6)) return Chance(50) ? Byte(kKeyEsc) : AnyKey();
      Plan(place, HexDigits(start));
      return Next(place, mcuTypes);
    }
    case Place::kSaveEnd:
    case Place::kLogRangeEnd:
      if (Chance(6)) return Chance(50) ? Byte(kKeyEsc) : AnyKey();
      // If the dialog asks again, the same end is typed again; only a start place draws a new one.
      Plan(place, HexDigits(rangeEnd_));
      return Next(place, mcuTypes);
    case Place::kLoadBinAddress:
    case Place::kViewAddress:
      if (Chance(8)) return Chance(50) ? Byte(kKeyEsc) : AnyKey();
      Plan(place, HexDigits(Address()));
      return Next(place, mcuTypes);
    case Place::kOptions:
      return Chance(70) ? Byte(static_cast<uint8_t>('1' + Below(3))) : Chance(50) ? Byte(kKeyEsc) : AnyKey();
    case Place::kDisassembly: {
      const uint32_t roll = Below(100);
      if (roll < 15) return Ext(kScanUp);
      // Down outweighs Up, and PgDn outweighs PgUp, so the view tends to move forward through code
      // memory.
      if (roll < 35) return Ext(kScanDown);
      if (roll < 43) return Ext(kScanPgUp);
      if (roll < 53) return Ext(kScanPgDn);
      if (roll < 57) return Ext(kScanF9);
      if (roll < 60) return Ext(kScanF10);
      if (roll < 68) return Byte(kKeyEsc);
      if (roll < 73) return Byte(kKeyEnter);
      if (roll < 88) {
        // Typing in the first column of the field replaces the instruction shown there.
        const std::vector<std::string>& instructions = StormInstructionTexts();
        Plan(place, instructions[Below(static_cast<uint32_t>(instructions.size()))]);
        return Next(place, mcuTypes);
      }
      if (roll < 94) return EditingKey();
      return AnyKey();
    }
    case Place::kHexDump: {
      const uint32_t roll = Below(100);
      if (roll < 25) return Byte(static_cast<uint8_t>("0123456789ABCDEFabcdef"[Below(22)]));
      if (roll < 33) return Byte(static_cast<uint8_t>(0x20 + Below(0x5F)));
      if (roll < 35) return Byte(static_cast<uint8_t>(0x80 + Below(0x80)));
      if (roll < 59) {
        static const std::array<uint8_t, 4> arrows = {kScanUp, kScanDown, kScanLeft, kScanRight};
        return Ext(arrows[Below(4)]);
      }
      if (roll < 67) return Ext(Chance(50) ? kScanPgUp : kScanPgDn);
      if (roll < 73) return Byte(kKeyTab);
      if (roll < 76) return Ext(kScanF9);
      if (roll < 78) return Ext(kScanF10);
      if (roll < 86) return Byte(kKeyEsc);
      if (roll < 88) return Byte(kKeyEnter);
      return AnyKey();
    }
    case Place::kUnknown:
      // Esc gets 30 per cent and Enter a quarter of the remaining 70, about 17; other keys share
      // the rest.
      if (Chance(30)) return Byte(kKeyEsc);
      if (Chance(25)) return Byte(kKeyEnter);
      return AnyKey();
    case Place::kTitle:
    case Place::kCodeRamMap:
    case Place::kRegisterMap:
      return Chance(40) ? Byte(kKeyEsc) : AnyKey();
  }
  return AnyKey();
}

}  // namespace vortan::storm

// The key decoder. Input: a flag byte (bit 0: a Latin-1 locale instead of UTF-8; bit 1: the
// terminal brings sequences of its own, as terminfo would), then the bytes from the
// terminal. FFh marks a pause of the escape delay; FFh FFh is the byte FFh itself. The end
// of the input is a pause too. Properties:
// - what the decoder hands on is whole keys: character bytes, or 0 and a scan code of a
//   key the workbench knows;
// - an Esc comes out only at a pause that follows an Esc, never for a sequence;
// - nothing is held back: a printable byte outside a sequence comes out at once, after a
//   pause nothing is pending, and a known key after it comes through.
#include <cstdint>
#include <string>

#include "fuzz/vortan/FuzzCheck.h"
#include "vortan/platform/KeyDecoder.h"

namespace {

constexpr uint8_t kPause = 0xFF;
constexpr char kEsc = 0x1B;

bool IsKnownScan(uint8_t scan) {
  return (scan >= 0x3B && scan <= 0x44) || scan == 0x47 || scan == 0x48 || scan == 0x49 || scan == 0x4B ||
         scan == 0x4D || scan == 0x4F || scan == 0x50 || scan == 0x51 || scan == 0x52 || scan == 0x53;
}

// Keys appended by one call must be whole: an extended key never ends a call half-way.
void CheckWholeKeys(const std::string& keys) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    FUZZ_CHECK(i + 1 < keys.size(), "an extended key without its scan code");
    FUZZ_CHECK(IsKnownScan(static_cast<uint8_t>(keys[i + 1])), "a scan code of no key the workbench knows");
    ++i;
  }
}

// The decoder of one of the four settings; each input starts and ends it in its resting state.
vortan::KeyDecoder& DecoderFor(uint8_t flags) {
  using vortan::KeyDecoder;
  static KeyDecoder decoders[4] = {KeyDecoder(KeyDecoder::Charset::kUtf8), KeyDecoder(KeyDecoder::Charset::kLatin1),
                                   KeyDecoder(KeyDecoder::Charset::kUtf8), KeyDecoder(KeyDecoder::Charset::kLatin1)};
  static bool added = false;
  if (!added) {
    // Sequences from terminal descriptions, some of them clashing with the built-in ones.
    for (int i = 2; i < 4; ++i) {
      decoders[i].AddSequence("\x1b[25~", std::string("\0\x3b", 2));
      decoders[i].AddSequence("\x1b[M", std::string("\0\x3c", 2));
      decoders[i].AddSequence("\x1bOw", std::string("\0\x47", 2));
      decoders[i].AddSequence("\x1b[1;2P", std::string("\0\x44", 2));
      decoders[i].AddSequence("\x1b[[Z", std::string("\0\x53", 2));
    }
    added = true;
  }
  return decoders[flags & 3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vortan::KeyDecoder& decoder = DecoderFor(data[0]);
  FUZZ_CHECK(!decoder.Pending(), "the decoder was left inside a sequence by the input before");

  int lastFed = -1;  // the last byte fed since the last pause
  auto pause = [&] {
    std::string keys;
    decoder.Timeout(keys);
    FUZZ_CHECK(keys.empty() || (keys == std::string(1, kEsc) && lastFed == kEsc),
               "a pause gave something other than nothing or the Esc key just pressed");
    FUZZ_CHECK(!decoder.Pending(), "bytes held back after a pause");
    lastFed = -1;
  };
  for (size_t i = 1; i < size; ++i) {
    uint8_t byte = data[i];
    if (byte == kPause) {
      if (i + 1 >= size || data[i + 1] != kPause) {
        pause();
        continue;
      }
      ++i;
    }
    const bool wasPending = decoder.Pending();
    std::string keys;
    decoder.Feed(byte, keys);
    CheckWholeKeys(keys);
    FUZZ_CHECK(keys.find(kEsc) == std::string::npos, "an Esc handed on for a byte that was no lone Esc key");
    if (!wasPending && byte >= 0x20 && byte < 0x7F) {
      FUZZ_CHECK(keys == std::string(1, static_cast<char>(byte)), "a printable byte outside a sequence held back");
    }
    lastFed = byte;
  }
  pause();
  // Whatever came before, a known key now comes through.
  std::string keys;
  for (char ch : std::string("\x1bOP")) decoder.Feed(static_cast<uint8_t>(ch), keys);
  decoder.Timeout(keys);
  FUZZ_CHECK(keys == std::string("\0\x3b", 2), "F1 after the input did not come through");
  return 0;
}

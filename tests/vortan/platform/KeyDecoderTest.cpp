// The key decoder against the byte sequences real terminals send. Each case is a list of
// bursts: the bytes of one burst arrive together, and the escape delay passes after each.
#include "vortan/platform/KeyDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vortan {
namespace {

// A fresh decoder for each call, so no half-read sequence carries over from one case to the next.
// Timeout() stands in for the passing of the escape delay, which keeps the tests free of real
// waiting. Where the bursts are cut therefore matters: {"\x1b", "\x1b"} gives two Esc keys,
// {"\x1b\x1b"} is Alt+Esc and gives nothing.
std::string Decode(const std::vector<std::string>& bursts,
                   KeyDecoder::Charset charset = KeyDecoder::Charset::kUtf8) {
  KeyDecoder decoder(charset);
  std::string keys;
  for (const std::string& burst : bursts) {
    for (char ch : burst) decoder.Feed(static_cast<uint8_t>(ch), keys);
    decoder.Timeout(keys);
  }
  return keys;
}

// A key without a character is two bytes, 0 and then its scan code: F1 is 00 3B. The zero is built
// by count, because a "\0" literal converted to a string would be empty.
std::string Ext(uint8_t scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// `keys` is a std::string because expected bytes may contain zeros, which would end a C string
// early.
struct Case {
  const char* name;
  std::vector<std::string> bursts;
  std::string keys;
};

class KnownKeys : public testing::TestWithParam<Case> {};

TEST_P(KnownKeys, DecodeToTheirKeyBytes) {
  EXPECT_EQ(Decode(GetParam().bursts), GetParam().keys) << GetParam().name;
}

// Some literals are split because a hex escape runs on as long as hex digits follow: "\x1b" "1" is
// Esc and a digit, while "\x1b1" would be a single escape. The generated names use the index,
// since test names may not hold characters such as '+' or a blank, which the case names do.
INSTANTIATE_TEST_SUITE_P(
    Terminals, KnownKeys,
    testing::Values(
        // F1-F4 as xterm, VTE and tmux send them, as rxvt does, as the Linux console does.
        Case{"F1 ss3", {"\x1bOP"}, Ext(0x3B)}, Case{"F2 ss3", {"\x1bOQ"}, Ext(0x3C)},
        Case{"F3 ss3", {"\x1bOR"}, Ext(0x3D)}, Case{"F4 ss3", {"\x1bOS"}, Ext(0x3E)},
        Case{"F1 rxvt", {"\x1b[11~"}, Ext(0x3B)}, Case{"F4 rxvt", {"\x1b[14~"}, Ext(0x3E)},
        Case{"F1 linux", {"\x1b[[A"}, Ext(0x3B)}, Case{"F3 linux", {"\x1b[[C"}, Ext(0x3D)},
        Case{"F5 linux", {"\x1b[[E"}, Ext(0x3F)}, Case{"F5", {"\x1b[15~"}, Ext(0x3F)},
        Case{"F6", {"\x1b[17~"}, Ext(0x40)}, Case{"F7", {"\x1b[18~"}, Ext(0x41)},
        Case{"F8", {"\x1b[19~"}, Ext(0x42)}, Case{"F9", {"\x1b[20~"}, Ext(0x43)},
        Case{"F10", {"\x1b[21~"}, Ext(0x44)},
        // Cursor keys in both cursor-key modes, Home/End in all their forms.
        Case{"Up", {"\x1b[A"}, Ext(0x48)}, Case{"Up app", {"\x1bOA"}, Ext(0x48)},
        Case{"Down", {"\x1b[B"}, Ext(0x50)}, Case{"Right app", {"\x1bOC"}, Ext(0x4D)},
        Case{"Left", {"\x1b[D"}, Ext(0x4B)}, Case{"Home xterm", {"\x1b[H"}, Ext(0x47)},
        Case{"Home app", {"\x1bOH"}, Ext(0x47)}, Case{"Home tmux", {"\x1b[1~"}, Ext(0x47)},
        Case{"Home rxvt", {"\x1b[7~"}, Ext(0x47)}, Case{"End xterm", {"\x1b[F"}, Ext(0x4F)},
        Case{"End app", {"\x1bOF"}, Ext(0x4F)}, Case{"End tmux", {"\x1b[4~"}, Ext(0x4F)},
        Case{"End rxvt", {"\x1b[8~"}, Ext(0x4F)}, Case{"Ins", {"\x1b[2~"}, Ext(0x52)},
        Case{"Del", {"\x1b[3~"}, Ext(0x53)}, Case{"PgUp", {"\x1b[5~"}, Ext(0x49)},
        Case{"PgDn", {"\x1b[6~"}, Ext(0x51)},
        // Alt+digit as F1-F10, the keypad, plain bytes.
        Case{"Alt+1", {"\x1b" "1"}, Ext(0x3B)}, Case{"Alt+3", {"\x1b" "3"}, Ext(0x3D)},
        Case{"Alt+9", {"\x1b" "9"}, Ext(0x43)}, Case{"Alt+0", {"\x1b" "0"}, Ext(0x44)},
        Case{"keypad Enter", {"\x1bOM"}, "\r"}, Case{"keypad 7", {"\x1bOw"}, "7"},
        Case{"Esc alone", {"\x1b"}, "\x1b"}, Case{"Esc Esc apart", {"\x1b", "\x1b"}, "\x1b\x1b"},
        Case{"Backspace DEL", {"\x7f"}, "\x08"}, Case{"Backspace BS", {"\x08"}, "\x08"},
        Case{"CR", {"\r"}, "\r"}, Case{"LF", {"\n"}, "\r"}, Case{"Tab", {"\t"}, "\t"},
        Case{"Ctrl-C and Ctrl-S are bytes", {"\x03\x13"}, "\x03\x13"},
        Case{"NUL dropped", {std::string("a\0b", 3)}, "ab"},
        Case{"text", {"mov a,#12h"}, "mov a,#12h"},
        Case{"keys in one burst", {"\x1bOP\x1b[A" "x\x1b[21~"}, Ext(0x3B) + Ext(0x48) + "x" + Ext(0x44)}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

// A fixture of its own, so that these cases run through a different check from the known keys.
// Their `keys` member stays empty and is not read.
class DroppedSequences : public testing::TestWithParam<Case> {};

TEST_P(DroppedSequences, LeaveNothingButTheKeysAround) {
  // Each sequence sits between two plain letters, which must come through untouched.
  std::vector<std::string> bursts = {"a"};
  bursts.insert(bursts.end(), GetParam().bursts.begin(), GetParam().bursts.end());
  // The closing letter needs its own burst. Behind "\x1bO" without a pause, 'z' would be taken as
  // the rest of the sequence; after the time-out it must be a plain key, which shows that the
  // decoder is back at its start.
  bursts.push_back("z");
  EXPECT_EQ(Decode(bursts), "az") << GetParam().name;
}

// An X10 mouse report has three raw bytes after its 'M', which must be swallowed by count: 0x45
// would otherwise come out as a typed 'E'. The urxvt form has its numbers before the 'M' and ends
// there. The overlong case shows that a sequence of 100 digits is still dropped up to its '~',
// with no digits spilling out as keys.
INSTANTIATE_TEST_SUITE_P(
    Terminals, DroppedSequences,
    testing::Values(
        Case{"F11", {"\x1b[23~"}, ""}, Case{"F12", {"\x1b[24~"}, ""},
        Case{"Shift+F1 xterm", {"\x1b[1;2P"}, ""}, Case{"Shift+F1 old xterm", {"\x1bO2P"}, ""},
        Case{"Ctrl+Up", {"\x1b[1;5A"}, ""}, Case{"Ctrl+F5", {"\x1b[15;5~"}, ""},
        Case{"Shift+F11 rxvt", {"\x1b[23$"}, ""}, Case{"Ctrl+F1 rxvt", {"\x1b[11^"}, ""},
        Case{"Ctrl+Up rxvt", {"\x1bOa"}, ""}, Case{"Shift+Up rxvt", {"\x1b[a"}, ""},
        Case{"Alt+Up rxvt", {"\x1b\x1b[A"}, ""}, Case{"Alt+F1 rxvt", {"\x1b\x1bOP"}, ""},
        Case{"Alt+x", {"\x1bx"}, ""}, Case{"Alt+Shift+O", {"\x1bO"}, ""},
        Case{"Alt+[", {"\x1b["}, ""}, Case{"Alt+Esc", {"\x1b\x1b"}, ""},
        Case{"Alt+Backspace", {"\x1b\x7f"}, ""}, Case{"Alt+Enter", {"\x1b\r"}, ""},
        Case{"Alt+e acute", {"\x1b\xc3\xa9"}, ""}, Case{"Alt+Alt+1", {"\x1b\x1b" "1"}, ""},
        Case{"focus in", {"\x1b[I"}, ""}, Case{"focus out", {"\x1b[O"}, ""},
        Case{"paste start", {"\x1b[200~"}, ""}, Case{"paste end", {"\x1b[201~"}, ""},
        Case{"SGR mouse", {"\x1b[<0;12;5M"}, ""}, Case{"SGR mouse release", {"\x1b[<0;12;5m"}, ""},
        Case{"X10 mouse", {"\x1b[M\x20\xa1\x45"}, ""}, Case{"urxvt mouse", {"\x1b[32;12;5M"}, ""},
        Case{"keypad 5 linux", {"\x1b[G"}, ""}, Case{"keypad 5 xterm", {"\x1b[E"}, ""},
        Case{"kitty key", {"\x1b[97;5u"}, ""}, Case{"cursor report", {"\x1b[12;40R"}, ""},
        Case{"overlong sequence", {"\x1b[" + std::string(100, '1') + "~"}, ""},
        Case{"broken sequence timed out", {"\x1b[1"}, ""}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

// Esc on the main screen ends the workbench, so a false one made from an unknown key would quit
// the program.
TEST(KeyDecoder, NeverMakesALoneEscOfASequence) {
  // Random mixes of sequences that are no key, each in its own burst: no Esc may appear.
  const std::vector<std::string> noise = {"\x1b[24~", "\x1b[1;5A", "\x1bx", "\x1b[<0;1;1M",
                                          "\x1b[M !!", "\x1b\x1b[B", "\x1b[200~", "\x1bO2P",
                                          "\x1b[", "\x1bO", "\x1b\x1b", "\x1b[I"};
  // The fixed seed repeats the same mixes in each run, so the round number in a failure is enough
  // to find it again.
  std::mt19937 random(437);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> bursts;
    std::string burst;
    for (int i = 0; i < 6; ++i) {
      burst += noise[random() % noise.size()];
      // A burst ends after a piece one time in three, so pieces often arrive joined, and an
      // unfinished "\x1b[" may run straight into the Esc of the next one.
      if (random() % 3 == 0) {
        bursts.push_back(burst);
        burst.clear();
      }
    }
    // This may be empty when the last piece has just closed a burst; Decode then only lets one
    // more delay pass.
    bursts.push_back(burst);
    const std::string keys = Decode(bursts);
    EXPECT_EQ(keys.find('\x1b'), std::string::npos) << "round " << round;
  }
}

TEST(KeyDecoder, AnEscThatBreaksASequenceStartsTheNextKey) {
  // The unfinished "\x1b[1" is dropped, and its breaker opens "\x1bOP", which is F1.
  EXPECT_EQ(Decode({"\x1b[1\x1bOP"}), Ext(0x3B));
  // Here nothing follows the second Esc before the delay passes, so it counts as the Esc key.
  EXPECT_EQ(Decode({"\x1bO\x1b"}), "\x1b");
  // A control byte breaks a sequence as well, but is a key itself: Enter is kept, and the 'x'
  // after it is plain text.
  EXPECT_EQ(Decode({"\x1b[1\rx"}), "\rx");
}

TEST(KeyDecoder, MapsTypedCharactersToCodePage437) {
  // C3 A9 carries the bits of U+00E9, which the CP437 table holds at 0x82.
  EXPECT_EQ(Decode({"\xc3\xa9"}), "\x82");                    // é
  EXPECT_EQ(Decode({"\xc3\x9c" "ber"}), "\x9a" "ber");        // Über
  EXPECT_EQ(Decode({"\xe2\x95\x94\xe2\x96\x88"}), "\xc9\xdb");  // ╔█
  EXPECT_EQ(Decode({"\xc2\xb0"}), "\xf8");                    // °
  EXPECT_EQ(Decode({"\xce\xb2"}), "\xe1");                    // Greek beta as sharp s
  EXPECT_EQ(Decode({"\xc2\xa0"}), "\xff");                    // no-break space
}

TEST(KeyDecoder, DropsCharactersCodePage437HasNotAndBrokenUtf8) {
  EXPECT_EQ(Decode({"a\xe2\x82\xac" "b"}), "ab");          // €
  EXPECT_EQ(Decode({"a\xf0\x9f\x98\x80" "b"}), "ab");      // emoji
  // U+263A is the glyph of code 1, but the reverse map leaves the control codes out; otherwise
  // typing it would act as Ctrl-A.
  EXPECT_EQ(Decode({"a\xe2\x98\xba" "b"}), "ab");          // ☺ is no control key
  EXPECT_EQ(Decode({"a\x80\xbf" "b"}), "ab");              // stray continuation bytes
  // The payload bits of C0 AF give 2Fh, but UTF-8 allows only the shortest form, so the bytes must
  // not turn into a '/'.
  EXPECT_EQ(Decode({"a\xc0\xaf" "b"}), "ab");              // overlong '/'
  EXPECT_EQ(Decode({"a\xe0\x80\xaf" "b"}), "ab");          // overlong '/'
  EXPECT_EQ(Decode({"a\xed\xa0\x80" "b"}), "ab");          // surrogate
  EXPECT_EQ(Decode({"a\xc3", "b"}), "ab");                 // cut off by the time-out
  // 'b' is no continuation byte: it ends the broken character and still counts as a key of its
  // own.
  EXPECT_EQ(Decode({"a\xc3" "b"}), "ab");                  // cut off by a new character
  EXPECT_EQ(Decode({"a\xc3\x1bOP"}), "a" + Ext(0x3B));     // cut off by a key
}

TEST(KeyDecoder, ReadsLatin1BytesInOtherLocales) {
  // In Latin-1 each byte is its own code point, so E9 is é at once, without waiting for more
  // bytes.
  EXPECT_EQ(Decode({"\xe9\xfc"}, KeyDecoder::Charset::kLatin1), "\x82\x81");
  // 0x80 is a control code in Latin-1 and 0xA4 the currency sign, which CP437 lacks; both are
  // dropped.
  EXPECT_EQ(Decode({"a\x80\xa4" "b"}, KeyDecoder::Charset::kLatin1), "ab");
}

TEST(KeyDecoder, TakesTheTerminalsOwnSequences) {
  KeyDecoder decoder;
  decoder.AddSequence("\x1b[25~", Ext(0x3B));
  decoder.AddSequence("no escape", "x");  // ignored
  std::string keys;
  // No Timeout() here: the key has to come out with the last byte of the added sequence, leaving
  // nothing to wait for.
  for (char ch : std::string("\x1b[25~")) decoder.Feed(static_cast<uint8_t>(ch), keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(keys, Ext(0x3B));
}

TEST(KeyDecoder, IsPendingOnlyInsideASequenceOrCharacter) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed('a', keys);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed(0x1b, keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('[', keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('A', keys);
  EXPECT_FALSE(decoder.Pending());
  // The first byte of a two-byte character: the decoder waits for the second, and `keys` gains
  // nothing yet.
  decoder.Feed(0xc3, keys);
  EXPECT_TRUE(decoder.Pending());
  EXPECT_EQ(keys, "a" + Ext(0x48));
}

TEST(EscapeDelay, ComesFromTheVariableWhenItIsANumber) {
  EXPECT_EQ(EscapeDelayMs(nullptr), 25);
  EXPECT_EQ(EscapeDelayMs(""), 25);
  EXPECT_EQ(EscapeDelayMs("100"), 100);
  EXPECT_EQ(EscapeDelayMs("0"), 0);
  EXPECT_EQ(EscapeDelayMs("fast"), 25);
  // A negative number counts as no number and gives the default, whereas 0 is accepted as it
  // stands.
  EXPECT_EQ(EscapeDelayMs("-5"), 25);
  // Twenty digits do not fit into 64 bits, so the upper limit of 10000 must hold even where the
  // conversion overflows.
  EXPECT_EQ(EscapeDelayMs("99999999999999999999"), 10000);
}

}  // namespace
}  // namespace vortan

#pragma once
// How the monitor shows what the board sends.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pavo {

// Printable ASCII, line feeds, carriage returns and tabs as they are, every other byte as
// \xNN (upper-case digits): a stray escape sequence from a program gone wrong cannot
// reprogram the terminal, and a binary byte stays visible. Raw passes every byte unchanged.
std::string ShowBoardBytes(const uint8_t* bytes, size_t count, bool raw);

}  // namespace pavo

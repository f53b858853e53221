#pragma once
// A property that must hold for every input: on failure the input is a finding, so the
// program stops at once with the reason (libFuzzer then saves the input).
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, reason)                                          \
  do {                                                                         \
    if (!(condition)) {                                                        \
      std::fprintf(stderr, "property broken: %s (%s:%d)\n", reason, __FILE__, __LINE__); \
      std::abort();                                                            \
    }                                                                          \
  } while (false)

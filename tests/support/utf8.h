// How many bytes the UTF-8 sequence starting with `lead` takes (1 for ASCII and for bytes
// that cannot start one).
#pragma once

#include <cstddef>
#include <cstdint>

namespace testing_support {

constexpr size_t utf8SequenceLength(uint8_t lead) {
  if (lead >= 0xF0) {
    return 4;
  }
  if (lead >= 0xE0) {
    return 3;
  }
  return lead >= 0xC0 ? 2 : 1;
}

}  // namespace testing_support

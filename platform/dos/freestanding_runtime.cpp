// SPDX-License-Identifier: GPL-2.0-or-later
// The few library routines the compiler may call on its own in a freestanding build
// (structure copies and clears); there is no C library under the program.
#include <cstddef>

extern "C" {

void* memcpy(void* target, const void* source, size_t count) {
  auto* out = static_cast<unsigned char*>(target);
  const auto* in = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < count; ++i) {
    out[i] = in[i];
  }
  return target;
}

void* memmove(void* target, const void* source, size_t count) {
  auto* out = static_cast<unsigned char*>(target);
  const auto* in = static_cast<const unsigned char*>(source);
  if (out < in) {
    return memcpy(target, source, count);
  }
  for (size_t i = count; i > 0; --i) {
    out[i - 1] = in[i - 1];
  }
  return target;
}

void* memset(void* target, int value, size_t count) {
  auto* out = static_cast<unsigned char*>(target);
  for (size_t i = 0; i < count; ++i) {
    out[i] = static_cast<unsigned char>(value);
  }
  return target;
}

int memcmp(const void* left, const void* right, size_t count) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) {
      return a[i] < b[i] ? -1 : 1;
    }
  }
  return 0;
}
}

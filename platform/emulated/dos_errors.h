// SPDX-License-Identifier: GPL-2.0-or-later
// How the host's errno values become DOS error numbers. Device errors (a drive that is
// not ready, a read fault) are not errors of their own: they go to the critical-error
// hook, which decides the number the operation fails with.
#pragma once

#include <cstdint>

namespace platform {

namespace dos_error {
inline constexpr uint16_t FileNotFound = 2;
inline constexpr uint16_t PathNotFound = 3;
inline constexpr uint16_t TooManyOpenFiles = 4;
inline constexpr uint16_t AccessDenied = 5;
inline constexpr uint16_t InvalidHandle = 6;
}  // namespace dos_error

namespace device_error {
inline constexpr uint8_t NotReady = 2;
inline constexpr uint8_t ReadFault = 11;
inline constexpr uint8_t GeneralFailure = 12;
}  // namespace device_error

struct TranslatedError {
  enum class Kind : uint8_t { Dos, Device } kind;
  uint8_t number;
  friend bool operator==(const TranslatedError&, const TranslatedError&) = default;
};

TranslatedError translateErrno(int errnoValue);

}  // namespace platform

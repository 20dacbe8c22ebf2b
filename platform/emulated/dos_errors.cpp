// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/dos_errors.h"

#include <cerrno>

namespace platform {

// Sorts host errno values into DOS errors, whose number DosServices::fail returns unchanged, and
// device errors, whose number it first passes through the critical-error hook. A value without a
// case still gets a number: EAGAIN becomes device error 12.
TranslatedError translateErrno(int errnoValue) {
  using Kind = TranslatedError::Kind;
  switch (errnoValue) {
    case ENOENT:
      return {Kind::Dos, dos_error::FileNotFound};
    case ENOTDIR:
    // DosServices::open also passes this one itself, when the joined host path does not fit its
    // buffer.
    case ENAMETOOLONG:
    case ELOOP:
      return {Kind::Dos, dos_error::PathNotFound};
    case EMFILE:
    case ENFILE:
      return {Kind::Dos, dos_error::TooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return {Kind::Dos, dos_error::AccessDenied};
    case EBADF:
      return {Kind::Dos, dos_error::InvalidHandle};
    case EIO:
      return {Kind::Device, device_error::ReadFault};
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return {Kind::Device, device_error::NotReady};
    default:
      return {Kind::Device, device_error::GeneralFailure};
  }
}

}  // namespace platform

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/emulated/dos_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/emulated/dos_errors.h"

namespace platform {

namespace {
constexpr FileHandle FirstHandle = 5;  // 0..4 are the standard devices

// O_NONBLOCK: opening a FIFO without a writer, or some devices, would otherwise wait
// forever. Whatever turns out not to be a regular file is refused before any read.
int openWithoutWaiting(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }

// A hole of a sparse file reads as zero bytes, which the kernel would make up page by page
// and copy out: at the file's position in a hole, moves past up to `wanted` of its bytes
// and returns how many; 0 where data stands, or where the file system does not tell holes.
ssize_t holeBytesAhead(int fd, size_t wanted) {
#ifndef SEEK_DATA  // a C library that knows no holes (emscripten's): every byte is read
  (void)fd;
  (void)wanted;
  return 0;
#else
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) {
    return 0;
  }
  off_t data = ::lseek(fd, position, SEEK_DATA);
  if (data < 0) {
    struct stat status {};
    // ENXIO: no data after the position, the rest is hole up to the end.
    if (errno != ENXIO || ::fstat(fd, &status) != 0) {
      (void)::lseek(fd, position, SEEK_SET);
      return 0;
    }
    data = std::max(status.st_size, position);
  }
  const auto hole = static_cast<size_t>(std::min<off_t>(data - position, static_cast<off_t>(wanted)));
  (void)::lseek(fd, position + static_cast<off_t>(hole), SEEK_SET);
  return static_cast<ssize_t>(hole);
#endif
}
}  // namespace

// Left uninitialised, as make_unique_for_overwrite would (not in every standard library the
// machine builds with: emscripten's lacks it): every byte is written before it is read.
DosServices::DosServices() : readAheadBuffers_(new uint8_t[size_t{MaxOpenFiles} * ReadAheadBytes]) {
  fds_.fill(-1);
  setCurrentDirectory(".");
}

DosServices::~DosServices() { closeAllFiles(); }

void DosServices::closeAllFiles() {
  for (int& fd : fds_) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
  readAhead_.fill({});
}

void DosServices::setCurrentDirectory(const std::string& directory) {
  std::snprintf(directory_.data(), directory_.size(), "%s", directory.c_str());
}

size_t DosServices::openFileCount() const {
  size_t count = 0;
  for (const int fd : fds_) {
    count += fd >= 0 ? 1 : 0;
  }
  return count;
}

bool DosServices::faultFires(FileOperation operation) {
  if (!faultArmed_ || fault_.operation != operation) {
    return false;
  }
  if (fault_.skipCalls > 0) {
    --fault_.skipCalls;
    return false;
  }
  faultArmed_ = false;
  return true;
}

uint16_t DosServices::fail(FileOperation operation, int errnoValue, const char* path) {
  const TranslatedError error = translateErrno(errnoValue);
  uint16_t number = error.number;
  if (error.kind == TranslatedError::Kind::Device) {
    // A critical error: without a hook DOS would ask Abort, Retry, Fail?; we always fail.
    number = deviceErrorHook_ != nullptr ? deviceErrorHook_(error.number) : deviceErrorNumber(error.number);
  }
  lastFailure_.operation = operation;
  lastFailure_.errnoValue = errnoValue;
  lastFailure_.errorNumber = number;
  std::snprintf(lastFailure_.path.data(), lastFailure_.path.size(), "%s", path);
  failed_ = true;
  return number;
}

bool DosServices::redirectFile(const char* dosName, const std::string& hostPath) {
  if (std::strlen(dosName) >= redirectedName_.size() || hostPath.size() >= redirectedPath_.size()) {
    return false;
  }
  std::snprintf(redirectedName_.data(), redirectedName_.size(), "%s", dosName);
  std::snprintf(redirectedPath_.data(), redirectedPath_.size(), "%s", hostPath.c_str());
  return true;
}

bool DosServices::redirected(const char* name) const {
  return redirectedName_[0] != '\0' && ::strcasecmp(name, redirectedName_.data()) == 0;
}

bool DosServices::hostPathOf(const char* name, std::array<char, PATH_MAX>& path) const {
  const int length = redirected(name) ? std::snprintf(path.data(), path.size(), "%s", redirectedPath_.data())
                                      : std::snprintf(path.data(), path.size(), "%s/%s", directory_.data(), name);
  return length >= 0 && static_cast<size_t>(length) < path.size();
}

int DosServices::openHostFile(const char* path) {
  if (faultFires(FileOperation::Open)) {
    errno = fault_.errnoValue;
    return -1;
  }
  return openWithoutWaiting(path);
}

int DosServices::openOnHost(const char* name, std::array<char, PATH_MAX>& path) {
  const int fd = openHostFile(path.data());
  if (fd >= 0 || errno != ENOENT || redirected(name) || std::strchr(name, '/') != nullptr) {
    return fd;
  }
  // DOS names know no case. Of several spellings, the first in byte order is taken
  // whatever order the directory lists them in: upper case sorts first, as DOS spells names.
  DIR* dir = ::opendir(directory_.data());
  if (dir == nullptr) {
    errno = ENOENT;
    return -1;
  }
  std::array<char, NAME_MAX + 1> chosen{};
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name) == 0 &&
        (chosen[0] == '\0' || std::strcmp(entry->d_name, chosen.data()) < 0)) {
      std::snprintf(chosen.data(), chosen.size(), "%s", entry->d_name);
    }
  }
  ::closedir(dir);
  if (chosen[0] == '\0') {
    errno = ENOENT;
    return -1;
  }
  std::snprintf(path.data(), path.size(), "%s/%s", directory_.data(), chosen.data());
  return openHostFile(path.data());
}

uint16_t DosServices::open(const char* name, FileHandle& handle) {
  handle = 0;
  std::array<char, PATH_MAX> path{};
  if (!hostPathOf(name, path)) {
    return fail(FileOperation::Open, ENAMETOOLONG, name);
  }
  size_t slot = 0;
  while (slot < fds_.size() && fds_[slot] >= 0) {
    ++slot;
  }
  if (slot == fds_.size()) {
    return fail(FileOperation::Open, EMFILE, path.data());
  }
  errno = 0;
  const int fd = openOnHost(name, path);
  if (fd < 0 && (errno == ENXIO || errno == ENODEV || errno == ENOMEDIUM)) {
    // A socket or a device without its hardware refuses an open so; it is no plain file,
    // which is access denied whatever its state, as for a device that opens. A plain file
    // whose drive or medium is gone is what DOS calls a drive not ready.
    const int error = errno;
    struct stat status {};
    const bool notAPlainFile = ::stat(path.data(), &status) == 0 && !S_ISREG(status.st_mode);
    return fail(FileOperation::Open, notAPlainFile ? EACCES : error, path.data());
  }
  if (fd < 0) {
    return fail(FileOperation::Open, errno != 0 ? errno : ENOENT, path.data());
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(FileOperation::Open, error, path.data());
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return fail(FileOperation::Open, S_ISDIR(status.st_mode) ? EISDIR : EACCES, path.data());
  }
  // O_NONBLOCK stays: a file on a disk never waits, but one of the kernel's own regular
  // files that waits for data (/proc/kmsg) then fails its read at once (EAGAIN, a general
  // failure) rather than holding the show where no signal is heard.
  fds_[slot] = fd;
  readAhead_[slot] = {};
  paths_[slot] = path;
  handle = static_cast<FileHandle>(FirstHandle + slot);
  return 0;
}

int DosServices::descriptorOf(FileHandle handle) const {
  if (handle < FirstHandle || handle - FirstHandle >= static_cast<int>(fds_.size())) {
    return -1;
  }
  return fds_[handle - FirstHandle];
}

const char* DosServices::pathOf(FileHandle handle) const {
  return descriptorOf(handle) >= 0 ? paths_[static_cast<size_t>(handle - FirstHandle)].data() : "";
}

ssize_t DosServices::fillReadAhead(size_t slot) {
  size_t wanted = ReadAheadBytes;
  if (!hostReadPieces_.empty()) {
    wanted = std::clamp<size_t>(hostReadPieces_[nextHostReadPiece_], 1, ReadAheadBytes);
    nextHostReadPiece_ = (nextHostReadPiece_ + 1) % hostReadPieces_.size();
  }
  ++hostReads_;
  ssize_t got = holeBytesAhead(fds_[slot], wanted);
  if (got > 0) {
    std::memset(readAheadBytesOf(slot), 0, static_cast<size_t>(got));
  } else {
    do {
      got = ::read(fds_[slot], readAheadBytesOf(slot), wanted);
    } while (got < 0 && errno == EINTR);
  }
  readAhead_[slot] = {0, got > 0 ? static_cast<uint32_t>(got) : 0};
  return got;
}

uint16_t DosServices::read(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead) {
  bytesRead = 0;
  if (descriptorOf(handle) < 0) {
    return fail(FileOperation::Read, EBADF, "");
  }
  ++readCalls_;
  if (faultFires(FileOperation::Read)) {
    return fail(FileOperation::Read, fault_.errnoValue, pathOf(handle));
  }
  // As DOS does, a read comes back short only at the end of the file, however the host
  // cut its own reads.
  const auto slot = static_cast<size_t>(handle - FirstHandle);
  ReadAhead& ahead = readAhead_[slot];
  uint16_t delivered = 0;
  while (delivered < size) {
    if (ahead.start == ahead.end) {
      const ssize_t got = fillReadAhead(slot);
      if (got < 0) {
        return fail(FileOperation::Read, errno, pathOf(handle));
      }
      if (got == 0) {
        break;
      }
    }
    const uint32_t count = std::min<uint32_t>(size - delivered, ahead.end - ahead.start);
    std::memcpy(buffer + delivered, readAheadBytesOf(slot) + ahead.start, count);
    ahead.start += count;
    delivered = static_cast<uint16_t>(delivered + count);
  }
  bytesRead = delivered;
  bytesReadTotal_ += delivered;
  return 0;
}

uint16_t DosServices::close(FileHandle handle) {
  const int fd = descriptorOf(handle);
  if (fd < 0) {
    return fail(FileOperation::Close, EBADF, "");
  }
  const auto slot = static_cast<size_t>(handle - FirstHandle);
  fds_[slot] = -1;
  readAhead_[slot] = {};
  // Linux releases the descriptor even when close reports EINTR: never retry it.
  const int result = ::close(fd);
  const int closeErrno = errno;
  if (faultFires(FileOperation::Close)) {
    return fail(FileOperation::Close, fault_.errnoValue, paths_[slot].data());
  }
  if (result < 0 && closeErrno != EINTR) {
    return fail(FileOperation::Close, closeErrno, paths_[slot].data());
  }
  return 0;
}

void DosServices::deliverBreakRequest() {
  if (!breakRequested_ || breakRequestHook_ == nullptr) {
    return;
  }
  breakRequested_ = false;
  breakRequestHook_();
}

}  // namespace platform

#include "platform/emulated/dos_services.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/emulated/dos_errors.h"

namespace platform {

namespace {
constexpr FileHandle FirstHandle = 5;  // 0..4 are the standard devices
}

DosServices::DosServices() {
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

uint16_t DosServices::fail(int errnoValue) {
  const TranslatedError error = translateErrno(errnoValue);
  if (error.kind == TranslatedError::Kind::Dos) {
    return error.number;
  }
  // A critical error: without a hook DOS would ask Abort, Retry, Fail?; we always fail.
  if (deviceErrorHook_ != nullptr) {
    return deviceErrorHook_(error.number);
  }
  return static_cast<uint16_t>(150 + (error.number & 0x1F));
}

int DosServices::openInDirectory(const char* name) const {
  std::array<char, PATH_MAX> path{};
  const int length = std::snprintf(path.data(), path.size(), "%s/%s", directory_.data(), name);
  if (length < 0 || static_cast<size_t>(length) >= path.size()) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0 || errno != ENOENT || std::strchr(name, '/') != nullptr) {
    return fd;
  }
  // DOS names know no case: take the first entry that matches in any case.
  DIR* dir = ::opendir(directory_.data());
  if (dir == nullptr) {
    errno = ENOENT;
    return -1;
  }
  int found = -1;
  while (const dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name) == 0) {
      std::snprintf(path.data(), path.size(), "%s/%s", directory_.data(), entry->d_name);
      found = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      break;
    }
  }
  const int savedErrno = found >= 0 ? 0 : errno;
  ::closedir(dir);
  errno = found >= 0 ? 0 : (savedErrno != 0 ? savedErrno : ENOENT);
  return found;
}

uint16_t DosServices::open(const char* name, FileHandle& handle) {
  handle = 0;
  if (faultFires(FileOperation::Open)) {
    return fail(fault_.errnoValue);
  }
  size_t slot = 0;
  while (slot < fds_.size() && fds_[slot] >= 0) {
    ++slot;
  }
  if (slot == fds_.size()) {
    return fail(EMFILE);
  }
  errno = 0;
  const int fd = openInDirectory(name);
  if (fd < 0) {
    return fail(errno != 0 ? errno : ENOENT);
  }
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  fds_[slot] = fd;
  handle = static_cast<FileHandle>(FirstHandle + slot);
  return 0;
}

int DosServices::descriptorOf(FileHandle handle) const {
  if (handle < FirstHandle || handle - FirstHandle >= static_cast<int>(fds_.size())) {
    return -1;
  }
  return fds_[handle - FirstHandle];
}

uint16_t DosServices::read(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead) {
  bytesRead = 0;
  const int fd = descriptorOf(handle);
  if (fd < 0) {
    return fail(EBADF);
  }
  ++readCalls_;
  if (faultFires(FileOperation::Read)) {
    return fail(fault_.errnoValue);
  }
  ssize_t got = 0;
  do {
    got = ::read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    return fail(errno);
  }
  bytesRead = static_cast<uint16_t>(got);
  bytesReadTotal_ += static_cast<uint64_t>(got);
  return 0;
}

uint16_t DosServices::close(FileHandle handle) {
  const int fd = descriptorOf(handle);
  if (fd < 0) {
    return fail(EBADF);
  }
  fds_[handle - FirstHandle] = -1;
  // Linux releases the descriptor even when close reports EINTR: never retry it.
  const int result = ::close(fd);
  if (faultFires(FileOperation::Close)) {
    return fail(fault_.errnoValue);
  }
  if (result < 0 && errno != EINTR) {
    return fail(errno);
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

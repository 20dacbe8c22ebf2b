// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/render/replaced_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace render {

namespace {

constexpr int NameAttempts = 100;

std::string failure(const std::string& what, const std::filesystem::path& path, int error) {
  return "cannot " + what + " " + path.string() + " (" + std::strerror(error) + ")";
}

}  // namespace

ReplacedFile::~ReplacedFile() { discard(); }

std::string ReplacedFile::create(const std::filesystem::path& path) {
  discard();
  path_ = path;
  // A hidden name of this process's own, made with the permissions any new file gets
  // (0666 less the umask), which mkstemp's 0600 would not give.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    temporary_ = path.parent_path() /
                 ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." + std::to_string(counter++));
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      return {};
    }
    if (errno != EEXIST) {
      break;
    }
  }
  const int error = errno;
  temporary_.clear();
  return "cannot open " + path.string() + " for writing (" + std::strerror(error) + ")";
}

std::string ReplacedFile::commit() {
  if (fd_ < 0) {
    return "cannot write " + path_.string() + " (not open)";
  }
  // Flushed before the rename: on a disk that allocates late the last blocks can fail
  // only now, and the name must never hold a file whose bytes did not land.
  if (::fsync(fd_) != 0) {
    const int error = errno;
    discard();
    return failure("write", path_, error);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    const int error = errno;
    discard();
    return failure("write", path_, error);
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    discard();
    return failure("write", path_, error);
  }
  temporary_.clear();
  return {};
}

void ReplacedFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace render

// SPDX-License-Identifier: GPL-2.0-or-later
// A file written under a temporary name in its own directory and renamed to its name only
// once it is whole on the disk: a write that fails (a full disk, a file size limit) leaves
// no part of a picture under its name, and a picture of an earlier run stays as it was.
#pragma once

#include <filesystem>
#include <string>

namespace render {

class ReplacedFile {
 public:
  ReplacedFile() = default;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;
  // Not committed: the temporary file goes.
  ~ReplacedFile();

  // Creates the temporary file beside `path`. Empty on success, else what went wrong.
  std::string create(const std::filesystem::path& path);
  // The temporary file, open for writing; -1 before create.
  int descriptor() const { return fd_; }
  // Flushes it to the disk, closes it and gives it its name. Empty on success, else what
  // went wrong; the temporary file goes then.
  std::string commit();

 private:
  void discard();

  std::filesystem::path path_;
  std::filesystem::path temporary_;
  int fd_ = -1;
};

}  // namespace render

// SPDX-License-Identifier: GPL-2.0-or-later
// DOS-like file and process services over the host's file system: open an existing file
// for reading, read it, close it; the critical-error and break-request hooks; standard
// output and the end of the process. Allocates only when built, never while a program runs.
//
// Only regular files open: a FIFO, a device or a socket could block the open or a read
// forever, or feed an endless stream, so it is refused with access denied, as a directory
// is. Reads are served from a read-ahead buffer per file, so that a program reading in
// small DOS-sized blocks costs one host read per 64 KiB rather than one per block.
#pragma once

#include <sys/types.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace platform {

enum class FileOperation : uint8_t { Open, Read, Close };

// A failure a test wants a file operation to meet, as the errno the host would give.
struct InjectedFault {
  FileOperation operation;
  int errnoValue;
  unsigned skipCalls = 0;  // let this many calls of that operation succeed first
};

// The last file operation that failed: what the front end tells a person about it.
struct FileFailure {
  FileOperation operation;
  int errnoValue;
  uint16_t errorNumber;             // as the program got it
  std::array<char, PATH_MAX> path;  // the host path opened, or tried
};

// What dosTerminate throws on the host, so that the entry can return how the program ended.
struct ProcessEnded {
  uint8_t exitCode;
};

class DosServices {
 public:
  static constexpr size_t MaxOpenFiles = 8;
  static constexpr uint32_t ReadAheadBytes = 64 * 1024;

  DosServices();
  ~DosServices();
  DosServices(const DosServices&) = delete;
  DosServices& operator=(const DosServices&) = delete;

  // The directory that names without a directory part are looked up in; "." by default.
  void setCurrentDirectory(const std::string& directory);
  // Whenever the program opens `dosName` (in any case of it), `hostPath` is opened instead:
  // a front end's way to show a file named on its command line where the program reads
  // its own fixed name. Paths longer than the host allows are refused (false).
  bool redirectFile(const char* dosName, const std::string& hostPath);
  void injectFault(InjectedFault fault) {
    fault_ = fault;
    faultArmed_ = true;
  }
  // Each host read asks for at most the next of these byte counts, in turn (0 counts as
  // 1), as a pipe or a network file system may cut reads short. Empty: no limit.
  void cutHostReads(std::vector<uint32_t> pieces) {
    hostReadPieces_ = std::move(pieces);
    nextHostReadPiece_ = 0;
  }

  // The exact name first; when it is absent, any spelling of it in another case, and of
  // several the first in byte order (docs/behaviour.md tells why).
  uint16_t open(const char* name, FileHandle& handle);
  uint16_t read(FileHandle handle, uint8_t* buffer, uint16_t size, uint16_t& bytesRead);
  uint16_t close(FileHandle handle);
  size_t openFileCount() const;
  // The end of a process closes whatever it left open.
  void closeAllFiles();
  // The last failure of open, read or close, or null when none failed.
  const FileFailure* lastFailure() const { return failed_ ? &lastFailure_ : nullptr; }
  uint64_t bytesReadTotal() const { return bytesReadTotal_; }
  uint32_t readCalls() const { return readCalls_; }
  // Reads of the host's files: each is a moment to look for a break while a long file loads.
  uint64_t hostReads() const { return hostReads_; }

  void installHooks(DeviceErrorHook onDeviceError, BreakRequestHook onBreakRequest) {
    deviceErrorHook_ = onDeviceError;
    breakRequestHook_ = onBreakRequest;
  }
  void restoreHooks() { installHooks(nullptr, nullptr); }
  bool hooksInstalled() const { return deviceErrorHook_ != nullptr || breakRequestHook_ != nullptr; }

  // The operating system's break request (a signal on the host), acted on during the
  // machine's next call into it.
  void requestBreak() { breakRequested_ = true; }
  bool breakRequested() const { return breakRequested_; }
  void deliverBreakRequest();

 private:
  uint16_t fail(FileOperation operation, int errnoValue, const char* path);
  bool faultFires(FileOperation operation);
  bool redirected(const char* name) const;
  // The host path of `name` as the program sees it; false when it would be too long.
  bool hostPathOf(const char* name, std::array<char, PATH_MAX>& path) const;
  // Opens `path`, the host path of `name`, or else `name` in another case in the current
  // directory; `path` then names the file opened.
  int openOnHost(const char* name, std::array<char, PATH_MAX>& path);
  // The host's open of one path, where an injected open fault takes the place of its errno,
  // so that a test's fault meets the same mapping as the host's own.
  int openHostFile(const char* path);
  // The host descriptor behind a handle, or -1 for a handle not open.
  int descriptorOf(FileHandle handle) const;
  const char* pathOf(FileHandle handle) const;
  // What of an open file's read-ahead is not yet delivered: bytes `start` to `end`.
  struct ReadAhead {
    uint32_t start = 0;
    uint32_t end = 0;
  };
  uint8_t* readAheadBytesOf(size_t slot) const { return readAheadBuffers_.get() + slot * ReadAheadBytes; }
  // One host read into the empty read-ahead of `slot`: the byte count, 0 at the end, -1 with errno.
  ssize_t fillReadAhead(size_t slot);

  std::array<char, PATH_MAX> directory_{};
  std::array<char, 16> redirectedName_{};
  std::array<char, PATH_MAX> redirectedPath_{};
  std::array<int, MaxOpenFiles> fds_{};
  std::array<std::array<char, PATH_MAX>, MaxOpenFiles> paths_{};
  std::array<ReadAhead, MaxOpenFiles> readAhead_{};
  std::unique_ptr<uint8_t[]> readAheadBuffers_;  // MaxOpenFiles buffers of ReadAheadBytes
  std::vector<uint32_t> hostReadPieces_;
  size_t nextHostReadPiece_ = 0;
  FileFailure lastFailure_{};
  bool failed_ = false;
  DeviceErrorHook deviceErrorHook_ = nullptr;
  BreakRequestHook breakRequestHook_ = nullptr;
  bool breakRequested_ = false;
  InjectedFault fault_{};
  bool faultArmed_ = false;
  uint64_t bytesReadTotal_ = 0;
  uint32_t readCalls_ = 0;
  uint64_t hostReads_ = 0;
};

}  // namespace platform

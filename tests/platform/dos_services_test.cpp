// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS-like file services: error numbers, case-blind names, device errors.
#include "platform/emulated/dos_services.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/emulated/dos_errors.h"
#include "tests/support/show_fixture.h"

namespace {

using platform::TranslatedError;
using Kind = TranslatedError::Kind;

// Host errors fall into two kinds: Kind::Dos carries a DOS error number as it is, while
// Kind::Device carries a device error, which the file calls report as 150 plus the number unless a
// hook answers. EIO as device error 11 thus comes out of an open as 161, and ENXIO as 152.
TEST(DosErrors, MapHostErrnoToDosNumbersAndDeviceErrors) {
  struct Case {
    int errnoValue;
    TranslatedError error;
  };
  const Case cases[] = {
      {ENOENT, {Kind::Dos, 2}},    {ENOTDIR, {Kind::Dos, 3}},      {EMFILE, {Kind::Dos, 4}},
      {ENFILE, {Kind::Dos, 4}},    {EACCES, {Kind::Dos, 5}},       {EPERM, {Kind::Dos, 5}},
      {EISDIR, {Kind::Dos, 5}},    {EIO, {Kind::Device, 11}},      {ENXIO, {Kind::Device, 2}},
      {ENODEV, {Kind::Device, 2}}, {ENOMEDIUM, {Kind::Device, 2}}, {EPROTO, {Kind::Device, 12}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::translateErrno(c.errnoValue), c.error) << c.errnoValue;
  }
}

// Each test gets its own directory and its own services, so open files, faults, hooks,
// redirections and counters start afresh. Members are destroyed in reverse order: the services go
// before the directory their files lie in.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override { dos.setCurrentDirectory(directory.path().string()); }
  // Opens `name` and returns what the file found holds.
  std::string contentOf(const char* name) {
    // EXPECT rather than ASSERT here, since gtest's ASSERT macros return without a value and so do
    // not compile in a function that returns a string.
    EXPECT_EQ(dos.open(name, handle), 0) << name;
    // One read of 32 bytes fetches the whole content only because the tests that use this helper
    // write shorter files.
    std::array<uint8_t, 32> buffer{};
    uint16_t got = 0;
    EXPECT_EQ(dos.read(handle, buffer.data(), buffer.size(), got), 0);
    EXPECT_EQ(dos.close(handle), 0);
    return {reinterpret_cast<const char*>(buffer.data()), got};
  }
  testing_support::TemporaryDirectory directory;
  platform::DosServices dos;
  platform::FileHandle handle = 0;
};

// "QUORBEL.dat" matches neither file exactly, so byte order decides: 'Q' (51h) comes before 'q'
// (71h), and "Quorbel.dat" is taken. The two names differ only in case, so the test needs a host
// file system that tells them apart.
TEST_F(DosFiles, OpensByExactNameFirstThenByAnyCase) {
  directory.writeFile("quorbel.DAT", "lower");
  directory.writeFile("Quorbel.dat", "exact");
  EXPECT_EQ(contentOf("Quorbel.dat"), "exact");
  EXPECT_EQ(contentOf("QUORBEL.dat"), "exact") << "no exact match: the first spelling in byte order";
  EXPECT_EQ(dos.open("missing.dat", handle), 2);
  EXPECT_EQ(dos.openFileCount(), 0u);
}

// Whatever order the directory lists the spellings in, the same one is taken.
TEST_F(DosFiles, ChoosesAmongSpellingsTheFirstInByteOrder) {
  // None of these is "Quorbel.dat" itself, so the exact match cannot settle it. Capitals come
  // before small letters in byte order, which leaves the all-capital "QUORBEL.DAT" first;
  // "QUORBEL.DAt" loses to it only at the last byte.
  std::vector<std::string> spellings{"quorbel.dat", "quorbel.DAT", "qUORBEL.DAT", "QuORBEL.dat", "QUORBEL.DAT",
                                     "QUORBEL.dat", "QUOrbel.dat", "QUORBEl.dAT", "QUORBEL.DAt", "quorbeL.DAT"};
  // The second pass creates the same files in reverse in a new directory, as the order of creation
  // may change the order in which the host lists them.
  for (int order = 0; order < 2; ++order) {
    const testing_support::TemporaryDirectory other;
    for (const std::string& spelling : spellings) {
      // Each file holds its own name, so the content read back tells which spelling was opened.
      other.writeFile(spelling, spelling);
    }
    dos.setCurrentDirectory(other.path().string());
    EXPECT_EQ(contentOf("Quorbel.dat"), "QUORBEL.DAT") << "order " << order;
    std::reverse(spellings.begin(), spellings.end());
  }
}

TEST_F(DosFiles, ADeviceErrorFailsWithWhatTheHookAnswers) {
  directory.writeFile("f", "x");
  dos.injectFault({platform::FileOperation::Open, EIO});
  EXPECT_EQ(dos.open("f", handle), 161) << "without a hook: 150 plus the device error";

  // An installed hook's answer takes the place of the 150 rule: ENXIO is device error 2, so the
  // open returns 200 + 2 = 202.
  dos.installHooks([](uint8_t deviceError) -> uint16_t { return 200 + deviceError; }, nullptr);
  dos.injectFault({platform::FileOperation::Open, ENXIO});
  EXPECT_EQ(dos.open("f", handle), 202);
  EXPECT_EQ(dos.openFileCount(), 0u);
}

// The host's open says "no such device" or "no medium": for a plain file its drive is not
// ready (152), for anything else it is the access denied of every other thing that is no
// plain file (5). The faults take the place of the host's own open, so this is the mapping
// a real refusal meets.
TEST_F(DosFiles, AnOpenRefusedForWantOfADeviceIsNotReadyOnlyForAPlainFile) {
  directory.writeFile("plain", "x");
  std::filesystem::create_directory(directory.path() / "folder");
  struct Case {
    const char* name;
    int errnoValue;
    uint16_t number;
  };
  const Case cases[] = {
      {"plain", ENXIO, 152}, {"plain", ENODEV, 152},   {"plain", ENOMEDIUM, 152},
      {"folder", ENXIO, 5},  {"folder", ENOMEDIUM, 5},
  };
  for (const Case& c : cases) {
    dos.injectFault({platform::FileOperation::Open, c.errnoValue});
    EXPECT_EQ(dos.open(c.name, handle), c.number) << c.name << " errno " << c.errnoValue;
    ASSERT_NE(dos.lastFailure(), nullptr);
    // The recorded errno agrees with the number returned: a folder's failure is kept as EACCES,
    // not as the device errno that was injected.
    EXPECT_EQ(dos.lastFailure()->errnoValue, c.number == 5 ? EACCES : c.errnoValue);
  }
  EXPECT_EQ(dos.openFileCount(), 0u);
}

TEST_F(DosFiles, RefusesToReadFromHandlesItDidNotOpen) {
  uint8_t buffer[4];
  // Starts at a value other than zero, so that the check below shows the refused read itself set
  // the count to 0.
  uint16_t got = 7;
  EXPECT_EQ(dos.read(42, buffer, sizeof buffer, got), 6);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(dos.close(5), 6);
}

TEST_F(DosFiles, ARedirectedNameOpensTheHostPathInEveryCaseAndNothingElse) {
  // The default file exists with other content, so an open that missed the redirection would
  // succeed and be caught by what it reads.
  directory.writeFile("Quorbel.dat", "default");
  directory.writeFile("notes.txt", "named");
  ASSERT_TRUE(dos.redirectFile("Quorbel.dat", (directory.path() / "notes.txt").string()));
  uint8_t buffer[16];
  uint16_t got = 0;
  for (const char* name : {"Quorbel.dat", "QUORBEL.DAT"}) {
    ASSERT_EQ(dos.open(name, handle), 0) << name;
    ASSERT_EQ(dos.read(handle, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "named") << name;
    EXPECT_EQ(dos.close(handle), 0);
  }
  // A second redirection of the same name replaces the first. The missing target is accepted here
  // and only shows when the file is opened.
  ASSERT_TRUE(dos.redirectFile("Quorbel.dat", (directory.path() / "absent.txt").string()));
  EXPECT_EQ(dos.open("Quorbel.dat", handle), 2) << "a missing redirected file never falls back to the default";
  // PATH_MAX counts the terminating zero, so a path of PATH_MAX characters is already one too
  // long.
  EXPECT_FALSE(dos.redirectFile("Quorbel.dat", std::string(PATH_MAX, 'x'))) << "longer than the host allows";
}

TEST_F(DosFiles, RemembersTheLastFailureWithItsHostPath) {
  EXPECT_EQ(dos.lastFailure(), nullptr);
  EXPECT_EQ(dos.open("missing.dat", handle), 2);
  const platform::FileFailure* failure = dos.lastFailure();
  ASSERT_NE(failure, nullptr);
  EXPECT_EQ(failure->operation, platform::FileOperation::Open);
  EXPECT_EQ(failure->errnoValue, ENOENT);
  EXPECT_EQ(failure->errorNumber, 2);
  EXPECT_EQ(std::string(failure->path.data()), directory.path().string() + "/missing.dat");

  directory.writeFile("f", "x");
  ASSERT_EQ(dos.open("f", handle), 0);
  // Injected after the open and for reads only, so the failure recorded last must come from the
  // read: EIO is device error 11, hence 161.
  dos.injectFault({platform::FileOperation::Read, EIO});
  uint8_t buffer[4];
  uint16_t got = 0;
  EXPECT_EQ(dos.read(handle, buffer, sizeof buffer, got), 161);
  EXPECT_EQ(dos.lastFailure()->operation, platform::FileOperation::Read);
  EXPECT_EQ(dos.lastFailure()->errorNumber, 161);
  // A read is given only a handle, yet its failure names the host path, so the path has to be kept
  // with the open file.
  EXPECT_EQ(std::string(dos.lastFailure()->path.data()), directory.path().string() + "/f");
  EXPECT_EQ(dos.close(handle), 0);
}

// Each of these could block the open or a read forever, or never end, if it were read.
TEST_F(DosFiles, RefusesEverythingButARegularFileWithAccessDeniedAtOnce) {
  const std::filesystem::path dir = directory.path();
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // Reading /dev/zero never reaches an end. Making a device node needs privileges, a link to one
  // does not.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  std::filesystem::create_symlink("/dev/null", dir / "null");
  std::filesystem::create_directory(dir / "directory");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir / "socket").string();
  // sun_path is a small fixed array: a long temporary directory must stop the test here, before
  // the copy below, terminator included, runs past its end.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  // Binding alone creates the socket's name in the directory; nothing needs to listen on it.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  for (const char* name : {"fifo", "zero", "null", "directory", "socket"}) {
    EXPECT_EQ(dos.open(name, handle), 5) << name;
    EXPECT_EQ(handle, 0) << name;
  }
  EXPECT_EQ(dos.openFileCount(), 0u) << "nothing refused is left open";
  ::close(listener);
}

// Adds to the fixture a reader that goes through the file "f" from open to close, so a test must
// write that file first.
class DosReads : public DosFiles {
 protected:
  // Reads the whole file in DOS-sized blocks, checking that only the last one is short.
  std::string readAll(uint16_t blockBytes) {
    EXPECT_EQ(dos.open("f", handle), 0);
    std::string content;
    std::vector<uint8_t> block(blockBytes);
    for (;;) {
      uint16_t got = 0;
      EXPECT_EQ(dos.read(handle, block.data(), blockBytes, got), 0);
      content.append(reinterpret_cast<const char*>(block.data()), got);
      // A block that is not full marks the end. When the size is a multiple of the block, the last
      // read returns 0 bytes: a file of 256 bytes in blocks of 128 takes three reads in this loop.
      if (got < blockBytes) {
        break;
      }
    }
    uint16_t afterEnd = 1;
    EXPECT_EQ(dos.read(handle, block.data(), blockBytes, afterEnd), 0);
    EXPECT_EQ(afterEnd, 0) << "the end stays the end";
    EXPECT_EQ(dos.close(handle), 0);
    return content;
  }
};

TEST_F(DosReads, DeliverTheFileExactlyHoweverTheHostCutsItsReads) {
  // Longer than three read-ahead buffers and not a multiple of one, so the reads cross several
  // refills and end in a partly filled buffer.
  std::string file(size_t{3} * platform::DosServices::ReadAheadBytes + 1000, '\0');
  // The fixed seed gives the same bytes in each run, and random content shows a piece that is
  // lost, repeated or out of place.
  std::mt19937 random(8);
  for (char& byte : file) {
    byte = static_cast<char>(random());
  }
  directory.writeFile("f", file);
  const std::vector<std::vector<uint32_t>> cuts = {{}, {1}, {127, 129}, {3, 65536, 5000, 0}, {200000}};
  for (const std::vector<uint32_t>& pieces : cuts) {
    SCOPED_TRACE(::testing::PrintToString(pieces));
    dos.cutHostReads(pieces);
    for (const uint16_t blockBytes : {uint16_t{128}, uint16_t{1}, uint16_t{65535}}) {
      // Compared as a bool so that a failure does not print the whole binary file.
      EXPECT_EQ(readAll(blockBytes) == file, true) << "blocks of " << blockBytes;
    }
  }
}

// The holes of a sparse file are made up as zero bytes rather than read: the data between
// them must still come at its place, however the reads are cut.
TEST_F(DosReads, DeliverASparseFileWithItsHolesAsZeroBytes) {
  const size_t size = size_t{5} * platform::DosServices::ReadAheadBytes + 333;
  std::string file(size, '\0');
  const std::filesystem::path path = directory.path() / "f";
  // The file must exist first: a stream opened with both in and out neither creates nor truncates
  // it. Growing it with resize_file then leaves the holes.
  std::ofstream(path, std::ios::binary).close();
  std::filesystem::resize_file(path, size);
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  // Data stands at the very start, inside the file and in its last five bytes, with holes between.
  // 70000 is byte 112 of a 128-byte block, so holes and data also meet within one block.
  for (const size_t at : {size_t{0}, size_t{70000}, size_t{200003}, size - 5}) {
    out.seekp(static_cast<std::streamoff>(at));
    out.write("data!", 5);
    file.replace(at, 5, "data!");
  }
  // Closing writes out what the stream still buffers; before that the services could read zeros
  // where the data belongs.
  out.close();
  for (const std::vector<uint32_t>& pieces : std::vector<std::vector<uint32_t>>{{}, {4096, 100}}) {
    dos.cutHostReads(pieces);
    EXPECT_EQ(readAll(128) == file, true) << ::testing::PrintToString(pieces);
  }
}

TEST_F(DosReads, ServeSmallBlocksFromFewHostReads) {
  const std::string file(size_t{1024} * 1024, 'x');
  directory.writeFile("f", file);
  ASSERT_EQ(readAll(128).size(), file.size());
  // 1 MiB in blocks of 128 is 8192 full reads, then the empty one that ends readAll's loop and its
  // check after the end: 8194 calls.
  EXPECT_EQ(dos.readCalls(), file.size() / 128 + 2);
  // The host is asked about once per read-ahead buffer, not once per block; the 2 leaves room for
  // the reads that find the end.
  EXPECT_LE(dos.hostReads(), file.size() / platform::DosServices::ReadAheadBytes + 2);
}

// Reads alternate between two open files. With a buffer or position shared between them, a block
// would bring the other file's letter and break the "ababab" pattern.
TEST_F(DosReads, KeepEachOpenFilesReadAheadApart) {
  directory.writeFile("a", std::string(100000, 'a'));
  directory.writeFile("b", std::string(100000, 'b'));
  platform::FileHandle a = 0;
  platform::FileHandle b = 0;
  ASSERT_EQ(dos.open("a", a), 0);
  ASSERT_EQ(dos.open("b", b), 0);
  std::string interleaved;
  uint8_t block[128];
  uint16_t got = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(dos.read(a, block, sizeof block, got), 0);
    // The last byte of the block is taken, which needs got to be above 0: three blocks use 384 of
    // each file's 100000 bytes.
    interleaved.push_back(static_cast<char>(block[got - 1]));
    ASSERT_EQ(dos.read(b, block, sizeof block, got), 0);
    interleaved.push_back(static_cast<char>(block[got - 1]));
  }
  EXPECT_EQ(interleaved, "ababab");
  EXPECT_EQ(dos.close(a), 0);
  EXPECT_EQ(dos.close(b), 0);
}

}  // namespace

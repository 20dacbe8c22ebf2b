// The DOS-like file services: error numbers, case-blind names, device errors.
#include "platform/emulated/dos_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/emulated/dos_errors.h"
#include "tests/support/show_fixture.h"

namespace {

using platform::TranslatedError;
using Kind = TranslatedError::Kind;

// Dos errors carry the number a call returns as it is, while Device errors carry a device number
// that is turned into a result later: EIO's 11 becomes 161 in the tests below when no hook is
// installed.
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
    // The errno is printed because the rows share one assertion line; EXPECT lets the remaining
    // rows run after a mismatch.
    EXPECT_EQ(platform::translateErrno(c.errnoValue), c.error) << c.errnoValue;
  }
}

// GoogleTest builds a new fixture for each test, so open handles, injected faults, hooks and
// redirections set on `dos` in one test don't reach the next.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override { dos.setCurrentDirectory(directory.path().string()); }
  // Opens `name` and returns what the file found holds.
  std::string contentOf(const char* name) {
    // The checks here are EXPECT because ASSERT only compiles in functions returning void. Closing
    // the handle below lets callers expect an open count of 0 afterwards.
    EXPECT_EQ(dos.open(name, handle), 0) << name;
    std::array<uint8_t, 32> buffer{};
    uint16_t got = 0;
    EXPECT_EQ(dos.read(handle, buffer.data(), buffer.size(), got), 0);
    EXPECT_EQ(dos.close(handle), 0);
    // The length comes from `got`, as the file's bytes have no terminator; contents over 32 bytes
    // would be cut short.
    return {reinterpret_cast<const char*>(buffer.data()), got};
  }
  testing_support::TemporaryDirectory directory;
  platform::DosServices dos;
  platform::FileHandle handle = 0;
};

TEST_F(DosFiles, OpensByExactNameFirstThenByAnyCase) {
  // The two names differ only in case, so this needs a host file system that tells case apart.
  directory.writeFile("quorbel.DAT", "lower");
  directory.writeFile("Quorbel.dat", "exact");
  EXPECT_EQ(contentOf("Quorbel.dat"), "exact");
  // 'Q' (51h) sorts before 'q' (71h), so Quorbel.dat wins over quorbel.DAT.
  EXPECT_EQ(contentOf("QUORBEL.dat"), "exact") << "no exact match: the first spelling in byte order";
  EXPECT_EQ(dos.open("missing.dat", handle), 2);
  EXPECT_EQ(dos.openFileCount(), 0u);
}

// Whatever order the directory lists the spellings in, the same one is taken.
TEST_F(DosFiles, ChoosesAmongSpellingsTheFirstInByteOrder) {
  // Quorbel.dat itself must stay out of this list, or the exact match would win. Capitals sort
  // before small letters, so QUORBEL.DAT comes first.
  std::vector<std::string> spellings{"quorbel.dat", "quorbel.DAT", "qUORBEL.DAT", "QuORBEL.dat", "QUORBEL.DAT",
                                     "QUORBEL.dat", "QUOrbel.dat", "QUORBEl.dAT", "QUORBEL.DAt", "quorbeL.DAT"};
  for (int order = 0; order < 2; ++order) {
    const testing_support::TemporaryDirectory other;
    for (const std::string& spelling : spellings) {
      // Each file holds its own name, so the content read back tells which spelling was opened.
      other.writeFile(spelling, spelling);
    }
    dos.setCurrentDirectory(other.path().string());
    EXPECT_EQ(contentOf("Quorbel.dat"), "QUORBEL.DAT") << "order " << order;
    // The second pass creates the files in the opposite order in a new directory, which can change
    // the order the host lists them in.
    std::reverse(spellings.begin(), spellings.end());
  }
}

TEST_F(DosFiles, ADeviceErrorFailsWithWhatTheHookAnswers) {
  directory.writeFile("f", "x");
  dos.injectFault({platform::FileOperation::Open, EIO});
  EXPECT_EQ(dos.open("f", handle), 161) << "without a hook: 150 plus the device error";

  // The hook receives the device number, 2 for ENXIO, and its answer becomes open's result: 200 +
  // 2 = 202.
  dos.installHooks([](uint8_t deviceError) -> uint16_t { return 200 + deviceError; }, nullptr);
  dos.injectFault({platform::FileOperation::Open, ENXIO});
  EXPECT_EQ(dos.open("f", handle), 202);
  EXPECT_EQ(dos.openFileCount(), 0u);
}

TEST_F(DosFiles, RefusesToReadFromHandlesItDidNotOpen) {
  uint8_t buffer[4];
  // Starts at nonzero so that the 0 expected below proves the failed read set it.
  uint16_t got = 7;
  EXPECT_EQ(dos.read(42, buffer, sizeof buffer, got), 6);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(dos.close(5), 6);
}

TEST_F(DosFiles, ARedirectedNameOpensTheHostPathInEveryCaseAndNothingElse) {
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
  // Quorbel.dat still exists in the current directory, so a fallback would show as a successful
  // open.
  ASSERT_TRUE(dos.redirectFile("Quorbel.dat", (directory.path() / "absent.txt").string()));
  EXPECT_EQ(dos.open("Quorbel.dat", handle), 2) << "a missing redirected file never falls back to the default";
  // PATH_MAX counts the terminating null, so a path of PATH_MAX characters is already one too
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
  dos.injectFault({platform::FileOperation::Read, EIO});
  uint8_t buffer[4];
  uint16_t got = 0;
  // Read is given only a handle, yet the failure must still name the host path that open found.
  // The number recorded is the final 161, not the device's 11.
  EXPECT_EQ(dos.read(handle, buffer, sizeof buffer, got), 161);
  EXPECT_EQ(dos.lastFailure()->operation, platform::FileOperation::Read);
  EXPECT_EQ(dos.lastFailure()->errorNumber, 161);
  EXPECT_EQ(std::string(dos.lastFailure()->path.data()), directory.path().string() + "/f");
  EXPECT_EQ(dos.close(handle), 0);
}

}  // namespace

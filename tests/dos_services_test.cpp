// The DOS-like file services: error numbers, case-blind names, device errors.
#include "platform/emulated/dos_services.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>

#include "platform/emulated/dos_errors.h"
#include "tests/support/show_fixture.h"

namespace {

using platform::TranslatedError;
using Kind = TranslatedError::Kind;

TEST(DosErrors, MapHostErrnoToDosNumbersAndDeviceErrors) {
  struct Case {
    int errnoValue;
    TranslatedError error;
  };
  const Case cases[] = {
      {ENOENT, {Kind::Dos, 2}},    {ENOTDIR, {Kind::Dos, 3}},      {EMFILE, {Kind::Dos, 4}},
      {ENFILE, {Kind::Dos, 4}},    {EACCES, {Kind::Dos, 5}},       {EPERM, {Kind::Dos, 5}},
      {EISDIR, {Kind::Dos, 5}},    {EIO, {Kind::Device, 11}},      {ENXIO, {Kind::Device, 2}},
      {ENODEV, {Kind::Device, 2}}, {ENOMEDIUM, {Kind::Device, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::translateErrno(c.errnoValue), c.error) << c.errnoValue;
  }
}

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override { dos.setCurrentDirectory(directory.path().string()); }
  testing_support::TemporaryDirectory directory;
  platform::DosServices dos;
  platform::FileHandle handle = 0;
};

TEST_F(DosFiles, OpensByExactNameFirstThenByAnyCase) {
  directory.writeFile("quorbel.DAT", "lower");
  directory.writeFile("Quorbel.dat", "exact");
  ASSERT_EQ(dos.open("Quorbel.dat", handle), 0);
  uint8_t buffer[16];
  uint16_t got = 0;
  ASSERT_EQ(dos.read(handle, buffer, sizeof buffer, got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got), "exact");
  EXPECT_EQ(dos.close(handle), 0);

  ASSERT_EQ(dos.open("QUORBEL.dat", handle), 0) << "no exact match: any case will do";
  EXPECT_EQ(dos.close(handle), 0);
  EXPECT_EQ(dos.open("missing.dat", handle), 2);
  EXPECT_EQ(dos.openFileCount(), 0u);
}

TEST_F(DosFiles, ADeviceErrorFailsWithWhatTheHookAnswers) {
  directory.writeFile("f", "x");
  dos.injectFault({platform::FileOperation::Open, EIO});
  EXPECT_EQ(dos.open("f", handle), 161) << "without a hook: 150 plus the device error";

  dos.installHooks([](uint8_t deviceError) -> uint16_t { return 200 + deviceError; }, nullptr);
  dos.injectFault({platform::FileOperation::Open, ENXIO});
  EXPECT_EQ(dos.open("f", handle), 202);
  EXPECT_EQ(dos.openFileCount(), 0u);
}

TEST_F(DosFiles, RefusesToReadFromHandlesItDidNotOpen) {
  uint8_t buffer[4];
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
  ASSERT_TRUE(dos.redirectFile("Quorbel.dat", (directory.path() / "absent.txt").string()));
  EXPECT_EQ(dos.open("Quorbel.dat", handle), 2) << "a missing redirected file never falls back to the default";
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
  EXPECT_EQ(dos.read(handle, buffer, sizeof buffer, got), 161);
  EXPECT_EQ(dos.lastFailure()->operation, platform::FileOperation::Read);
  EXPECT_EQ(dos.lastFailure()->errorNumber, 161);
  EXPECT_EQ(std::string(dos.lastFailure()->path.data()), directory.path().string() + "/f");
  EXPECT_EQ(dos.close(handle), 0);
}

}  // namespace

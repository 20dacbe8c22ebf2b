// The DOS-like file services: error numbers, case-blind names, device errors.
#include "platform/emulated/dos_services.h"

#include <gtest/gtest.h>

#include <cerrno>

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

}  // namespace

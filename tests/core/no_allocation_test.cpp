// SPDX-License-Identifier: GPL-2.0-or-later
// The show allocates nothing while it runs: every allocation through operator new during
// a whole show, host and machine included, is counted here.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/support/show_fixture.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load()) {
    ++allocations;
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) {
    return block;
  }
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

TEST(NoAllocation, AWholeShowAllocatesNothing) {
  testing_support::ShowRun show(testing_support::crlfLines(120));
  show.answerEveryWait();
  counting = true;
  const platform::ProgramOutcome outcome = show.run();
  counting = false;
  EXPECT_EQ(outcome, testing_support::exited(0));
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace

// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

// Two tests that check nothing and succeed once run.
TEST(Two, First) { SUCCEED(); }
TEST(Two, Second) { SUCCEED(); }

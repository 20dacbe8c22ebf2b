// SPDX-License-Identifier: GPL-2.0-or-later
// QUORBEL.COM: the show's entry over the real machine.
#include "core/show/program.h"

extern "C" [[noreturn]] void comMain() { quorbel::programEntry(); }

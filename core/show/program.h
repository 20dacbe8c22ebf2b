// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace quorbel {

// The program's entry: start-up in its fixed order, the show, the normal end. Never
// returns; the process ends through the termination path.
[[noreturn]] void programEntry();

// Every module's state back to zero, as it is when the program is loaded.
void zeroModuleState();

}  // namespace quorbel

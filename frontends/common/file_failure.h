// SPDX-License-Identifier: GPL-2.0-or-later
// One line for a person about the text file the show could not read, beside the program's
// own report: which file, in which directory, what went wrong and the error number.
#pragma once

#include <string>
#include <string_view>

#include "frontends/common/printable.h"
#include "platform/emulated/dos_services.h"
#include "platform/emulated/program_runner.h"

namespace frontend {

// "quorbel: Quorbel.dat: not found in /home/user (error 2)", the names made printable for
// a terminal that decodes `terminal`.
std::string describeFileFailure(std::string_view program, const platform::FileFailure& failure,
                                TerminalText terminal = TerminalText::Utf8);

// At the end of a run: the failure report on standard output names no file, so a person at
// a terminal gets one more line on standard error that does, when the program ended with
// the error number of the text file's last failure.
void reportFileFailure(std::string_view program, const platform::DosServices& dos,
                       const platform::ProgramOutcome& outcome, TerminalText terminal = TerminalText::Utf8);

}  // namespace frontend

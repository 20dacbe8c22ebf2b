// SPDX-License-Identifier: GPL-2.0-or-later
// What `quorbel --terminal-report` prints: what the environment and terminfo say of the
// terminal, what it answered to the start-up queries, and the form the show chose, with
// the reason, so that a user can see why the show looks as it does in their terminal.
#pragma once

#include <string>

#include "frontends/terminal/capability_query.h"

namespace terminal {

// Lines of "name: value", each answer's bytes shown as printable text.
std::string describeDetection(const Detection& detection);

}  // namespace terminal

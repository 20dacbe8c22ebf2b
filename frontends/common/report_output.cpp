// SPDX-License-Identifier: GPL-2.0-or-later
#include "frontends/common/report_output.h"

#include <fcntl.h>
#include <unistd.h>

namespace frontend {

// Tells a console from a redirection; F_GETFD fails on a closed descriptor, which therefore counts
// as the console.
ReportOutput reportOutputOf(int standardOutput) {
  const bool open = ::fcntl(standardOutput, F_GETFD) != -1;
  return !open || ::isatty(standardOutput) == 1 ? ReportOutput::Console : ReportOutput::Redirected;
}

}  // namespace frontend

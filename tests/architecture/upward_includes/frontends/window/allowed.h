#pragma once

#include "charsets/utf8.h"
#include "core/show/program.h"
#include "frontends/common/printable.h"
#include "frontends/window/keys.h"
#include "platform/emulated/frame.h"
#include "window_table.inc"

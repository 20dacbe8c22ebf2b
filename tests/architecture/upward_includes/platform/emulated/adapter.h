#pragma once

#include "core/show/program.h"
#include "platform/emulated/frame.h"

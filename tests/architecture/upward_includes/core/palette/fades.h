#pragma once

#include "frontends/terminal/colour_mapping.h"
#include "platform/pc.h"

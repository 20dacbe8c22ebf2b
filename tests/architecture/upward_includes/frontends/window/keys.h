#pragma once

#include "frontends/terminal/key_decoder.h"

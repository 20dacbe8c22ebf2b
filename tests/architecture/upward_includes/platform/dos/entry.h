#pragma once

#include "../../core/show/program.h"

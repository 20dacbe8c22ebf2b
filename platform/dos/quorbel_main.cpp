// QUORBEL.COM: the show's entry over the real machine.
#include "core/show/program.h"

extern "C" [[noreturn]] void comMain() { quorbel::programEntry(); }

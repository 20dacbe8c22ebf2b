# SPDX-License-Identifier: GPL-2.0-or-later
# Cross-compiles the show into a DOS .COM with the build machine's own GNU tools: g++ -m16
# emits 386 code that runs in real mode (32-bit operations carry size prefixes) and ld lays
# it out as a flat binary at offset 100h (platform/dos/com.ld). Freestanding: no exceptions,
# no RTTI, no C++ runtime, no C library, no heap.
#   cmake --workflow --preset dos
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(QUORBEL_TARGET_DOS ON)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-asynchronous-unwind-tables \
-fno-unwind-tables -fno-stack-protector -fno-threadsafe-statics -fno-use-cxa-atexit -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -Wl,--gc-sections -Wl,--build-id=none")
# A test program of the compiler check could not be linked without the .COM's own start-up.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS and DOS services the real machine calls, by interrupt and function number (the
// value in AH), with what each takes and gives.
//
// [1] Ralf Brown's Interrupt List, release 61: INT 10/AH=00h, 01h, 02h, 03h, 0Eh, 0Fh;
//     INT 15/AH=86h; INT 16/AH=00h, 01h; INT 21/AH=06h, 09h, 25h, 35h, 3Dh, 3Eh, 3Fh,
//     40h, 4Ch; INT 1B, INT 23, INT 24.
// [2] IBM PC/AT Technical Reference, BIOS listing: INT 15h function 86h (wait), available
//     on every AT-class BIOS.
// [3] Ralf Brown's Interrupt List, INT 16/AH=00h notes: the enhanced keyboard's grey keys
//     give E0h instead of 00h in AL, with their scan code in AH.
#pragma once

#include <cstdint>

namespace platform::dos {

namespace vector {
inline constexpr uint8_t Video = 0x10;          // BIOS video services [1]
inline constexpr uint8_t System = 0x15;         // BIOS system services (AT) [1][2]
inline constexpr uint8_t Keyboard = 0x16;       // BIOS keyboard services [1]
inline constexpr uint8_t BreakKey = 0x1B;       // called by the BIOS on Ctrl-Break [1]
inline constexpr uint8_t Dos = 0x21;            // DOS function calls [1]
inline constexpr uint8_t BreakRequest = 0x23;   // called by DOS on Ctrl-C during its calls [1]
inline constexpr uint8_t CriticalError = 0x24;  // called by DOS on a device error [1]
}  // namespace vector

// int 10h [1]
namespace video {
inline constexpr uint8_t SetMode = 0x00;            // AL mode
inline constexpr uint8_t SetCursorShape = 0x01;     // CH start, CL end scan line
inline constexpr uint8_t SetCursorPosition = 0x02;  // BH page, DH row, DL column
inline constexpr uint8_t ReadCursor = 0x03;         // BH page -> CH, CL shape, DH, DL position
inline constexpr uint8_t TeletypeOutput = 0x0E;     // AL character: the BIOS sounds the bell for 07h
inline constexpr uint8_t GetMode = 0x0F;            // -> AL mode
inline constexpr uint8_t ColourTextMode = 0x03;     // 80x25 colour text
}  // namespace video

// int 15h [1][2]
namespace system_services {
inline constexpr uint8_t Wait = 0x86;  // CX:DX microseconds; carry set when refused
}  // namespace system_services

// int 16h [1][3]
namespace keyboard {
inline constexpr uint8_t ReadKey = 0x00;       // -> AL character, AH scan code
inline constexpr uint8_t KeyAvailable = 0x01;  // zero flag clear when a key waits
// AL of an extended key: 00h, or E0h for the enhanced keyboard's grey keys.
inline constexpr uint8_t ExtendedKey = 0x00;
inline constexpr uint8_t EnhancedExtendedKey = 0xE0;
}  // namespace keyboard

// int 21h [1]
namespace function {
inline constexpr uint8_t DirectConsoleIo = 0x06;  // DL byte to standard output (FFh reads instead)
inline constexpr uint8_t PrintString = 0x09;      // DS:DX text ended by '$'
inline constexpr uint8_t SetVector = 0x25;        // AL vector, DS:DX handler
inline constexpr uint8_t GetVector = 0x35;        // AL vector -> ES:BX handler
inline constexpr uint8_t Open = 0x3D;             // AL access, DS:DX name -> AX handle
inline constexpr uint8_t Close = 0x3E;            // BX handle
inline constexpr uint8_t Read = 0x3F;             // BX handle, CX count, DS:DX buffer -> AX read
inline constexpr uint8_t Write = 0x40;            // BX handle, CX count, DS:DX buffer -> AX written
inline constexpr uint8_t Terminate = 0x4C;        // AL exit code
inline constexpr uint8_t ReadOnlyAccess = 0x00;   // AL of Open
inline constexpr uint16_t StandardOutput = 1;     // the handle DOS opens for it
}  // namespace function

}  // namespace platform::dos

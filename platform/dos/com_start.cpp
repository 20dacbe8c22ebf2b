// SPDX-License-Identifier: GPL-2.0-or-later
// The entry of a .COM program: DOS loads it at offset 100h of one segment that CS, DS, ES
// and SS all name, with SP near the top of the segment when 64 KB are free, and leaves the
// memory past the file as it was. So the entry makes sure the stack has room above the
// zero-initialised data, clears that data and calls comMain, which never returns.
asm(R"(
    .section .text.entry, "ax", @progbits
    .globl _start
_start:
    cld
    movzwl %sp, %esp
    movw $__bss_end + 4096, %ax
    cmpw $__bss_end, %ax
    jb 1f
    cmpw %sp, %ax
    ja 1f
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll comMain
1:  movb $0x09, %ah           # int 21h function 09h, print string (service_numbers.h)
    movw $comNoMemory, %dx
    int $0x21
    movw $0x4C08, %ax         # function 4Ch, terminate, with exit code 8
    int $0x21
comNoMemory:
    .ascii "Not enough memory\r\n$"
)");

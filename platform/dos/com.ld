/* SPDX-License-Identifier: GPL-2.0-or-later */
/* QUORBEL.COM: one segment, loaded at offset 100h; code first, from the entry. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
  . = 0x100;
  .text : { KEEP(*(.text.entry)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : { *(.data .data.*) }
  .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
  __file_end = .;
  . = ALIGN(2);
  __bss_start = .;
  .bss (NOLOAD) : { *(.bss .bss.* COMMON) }
  . = ALIGN(2);
  __bss_end = .;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors would never run: the program has none to run")
ASSERT(__file_end <= 0xFF00, "the program no longer fits a .COM")
ASSERT(__bss_end <= 0xE000, "the data leaves the stack too little room in the segment")

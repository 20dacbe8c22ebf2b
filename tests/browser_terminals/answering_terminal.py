#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Runs a command on an 80x25 pseudo-terminal whose other side answers as a terminal with a
palette would: OSC 4 queries with its slots' colours (xterm's defaults, changed by any OSC 4
that sets one), DA1 with a VT220's attributes, DECRQM for mode 2026 as known. Nothing is
drawn. Once DA1 has been answered, it types the keys it was given; all it read is kept in
the file named by --output, and it exits with the command's exit status.

  answering_terminal.py --keys ' \\x1b  ' --output FILE -- COMMAND ARG...
"""
import argparse
import fcntl
import os
import re
import select
import struct
import sys
import termios

# xterm's 16 default colours (its XTerm-col.ad resources, as xterm answers OSC 4).
XtermDefaults = [
    (0x00, 0x00, 0x00), (0xCD, 0x00, 0x00), (0x00, 0xCD, 0x00), (0xCD, 0xCD, 0x00),
    (0x00, 0x00, 0xEE), (0xCD, 0x00, 0xCD), (0x00, 0xCD, 0xCD), (0xE5, 0xE5, 0xE5),
    (0x7F, 0x7F, 0x7F), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x5C, 0x5C, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]

Osc = re.compile(rb'\x1b\]4;([^\x07\x1b]*)(?:\x07|\x1b\\)')
DeviceAttributes = re.compile(rb'\x1b\[0?c')
ModeQuery = re.compile(rb'\x1b\[\?(\d+)\$p')
# The longest a query can be: a tail this long is kept for the next read to finish.
Tail = 256


def parse_colour(text):
    match = re.fullmatch(rb'rgb:([0-9a-fA-F]+)/([0-9a-fA-F]+)/([0-9a-fA-F]+)', text)
    if not match:
        return None
    return tuple(int(part[:2].ljust(2, b'0'), 16) for part in match.groups())


def answers(text, palette):
    """The answers to the queries in text, in order, with the palette changed as told."""
    found = []
    for pattern in (Osc, DeviceAttributes, ModeQuery):
        found += [(m.start(), pattern, m) for m in pattern.finditer(text)]
    out = b''
    device_attributes = 0
    for _, pattern, match in sorted(found, key=lambda item: item[0]):
        if pattern is Osc:
            fields = match.group(1).split(b';')
            for slot, colour_text in zip(fields[0::2], fields[1::2]):
                if not slot.isdigit() or int(slot) >= 16:
                    continue
                if colour_text == b'?':
                    red, green, blue = palette[int(slot)]
                    out += b'\x1b]4;%d;rgb:%02x%02x/%02x%02x/%02x%02x\x1b\\' % (
                        int(slot), red, red, green, green, blue, blue)
                elif (colour := parse_colour(colour_text)) is not None:
                    palette[int(slot)] = colour
        elif pattern is DeviceAttributes:
            out += b'\x1b[?62;22c'
            device_attributes += 1
        elif match.group(1) == b'2026':
            out += b'\x1b[?2026;2$y'
        else:
            out += b'\x1b[?%s;0$y' % match.group(1)
    return out, device_attributes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--keys', default='')
    parser.add_argument('--output', required=True)
    parser.add_argument('--environment', action='append', default=[], help='NAME=VALUE for the command')
    parser.add_argument('command', nargs='+')
    arguments = parser.parse_args()
    keys = arguments.keys.encode('latin-1').decode('unicode_escape').encode('latin-1')

    pid, master = os.forkpty()
    if pid == 0:
        for assignment in arguments.environment:
            name, _, value = assignment.partition('=')
            os.environ[name] = value
        os.execvp(arguments.command[0], arguments.command)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
    palette = list(XtermDefaults)
    kept = b''
    typed = False
    with open(arguments.output, 'wb') as output:
        while True:
            ready, _, _ = select.select([master], [], [], 60)
            if not ready:
                print('answering_terminal: nothing came for 60 s', file=sys.stderr)
                os.kill(pid, 9)
                break
            try:
                data = os.read(master, 65536)
            except OSError:  # EIO: the last holder of the terminal's other side closed it
                break
            if not data:
                break
            output.write(data)
            text = kept + data
            answer, device_attributes = answers(text, palette)
            # What was answered is not answered again; an unfinished query waits for its end.
            last_end = max((m.end() for p in (Osc, DeviceAttributes, ModeQuery) for m in p.finditer(text)),
                           default=0)
            kept = text[max(last_end, len(text) - Tail):]
            if answer:
                os.write(master, answer)
            if device_attributes and not typed and keys:
                os.write(master, keys)
                typed = True
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)


if __name__ == '__main__':
    sys.exit(main())

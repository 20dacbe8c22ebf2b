# SPDX-License-Identifier: GPL-2.0-or-later
"""Runs a command in a chroot on a terminal of the chroot's own devpts, as a person at that
terminal would: it answers sudo's password prompt and counts how often it came, and it can
press keys once the command's screen has settled. Used by scripts/try-fresh-debian; it runs
on the host, so the root under test gets no Python from it.

The terminal is opened through ROOT/dev/pts/ptmx, so that its slave exists inside the root
as /dev/pts/N: sudo, script and the show find their terminal's name there, as they would on
a real machine.
"""
import argparse
import codecs
import fcntl
import os
import select
import struct
import sys
import termios
import time

SUDO_PROMPT = b"[sudo] password for "
TIOCGPTN = 0x80045430
TIOCSPTLCK = 0x40045431


def open_terminal(root, rows, columns):
    master = os.open(os.path.join(root, "dev/pts/ptmx"), os.O_RDWR | os.O_NOCTTY)
    fcntl.ioctl(master, TIOCSPTLCK, struct.pack("i", 0))
    number = struct.unpack("I", fcntl.ioctl(master, TIOCGPTN, struct.pack("I", 0)))[0]
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
    return master, f"/dev/pts/{number}"


def start_child(root, slave_name, argv):
    pid = os.fork()
    if pid == 0:
        try:
            os.chroot(root)
            os.chdir("/")
            os.setsid()
            slave = os.open(slave_name, os.O_RDWR)  # becomes the controlling terminal
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            if slave > 2:
                os.close(slave)
            os.execvp(argv[0], argv)
        except BaseException as error:  # noqa: BLE001 - the child must never return
            os.write(2, f"fresh-debian-pty: {error}\n".encode())
        os._exit(127)
    return pid


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--password", help="answers each sudo password prompt with this")
    parser.add_argument("--prompt-log", help="appends one line per password prompt")
    parser.add_argument("--keys-after", help="output that must be seen before any key is pressed")
    parser.add_argument("--key", action="append", default=[],
                        help="a key to press (Python escapes: \\x1b) after each quiet spell; "
                        "the last is pressed again after each further one")
    parser.add_argument("--quiet-seconds", type=float, default=3.0)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("argv", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    argv = options.argv[1:] if options.argv[:1] == ["--"] else options.argv
    keys = [codecs.decode(key, "unicode_escape").encode("latin-1") for key in options.key]

    master, slave_name = open_terminal(options.root, options.rows, options.columns)
    started = time.monotonic()
    pid = start_child(options.root, slave_name, argv)
    prompts = []
    recent = b""
    keys_allowed = options.keys_after is None
    last_output = time.monotonic()
    status = None
    while True:
        ready, _, _ = select.select([master], [], [], 0.2)
        now = time.monotonic()
        if ready:
            try:
                data = os.read(master, 65536)
            except OSError:  # EIO: every process has closed the terminal
                data = b""
            if not data:
                break
            last_output = now
            sys.stdout.buffer.write(data)
            sys.stdout.buffer.flush()
            recent = (recent + data)[-4096:]
            if not keys_allowed and options.keys_after.encode() in recent:
                keys_allowed = True
            while SUDO_PROMPT in recent:
                recent = recent[recent.index(SUDO_PROMPT) + len(SUDO_PROMPT):]
                elapsed = int(now - started)
                line = (f"sudo asked for the password ({len(prompts) + 1}) at "
                        f"{elapsed // 3600}:{elapsed // 60 % 60:02}:{elapsed % 60:02} "
                        f"({time.strftime('%H:%M:%S', time.gmtime())} UTC)")
                prompts.append(line)
                print(f"\r\nfresh-debian-pty: {line}", file=sys.stderr, flush=True)
                if options.prompt_log:
                    with open(options.prompt_log, "a", encoding="utf-8") as log:
                        print(line, file=log)
                if options.password is not None:
                    os.write(master, options.password.encode() + b"\n")
            continue
        if status is None:
            finished, wait_status = os.waitpid(pid, os.WNOHANG)
            if finished:
                status = wait_status
        if status is not None and now - last_output >= 0.5:
            break  # the command has ended and what it left in the terminal has been read
        if keys and keys_allowed and now - last_output >= options.quiet_seconds:
            os.write(master, keys[0] if len(keys) == 1 else keys.pop(0))
            last_output = now
    if status is None:
        _, status = os.waitpid(pid, 0)
    os.close(master)
    print(f"\r\nfresh-debian-pty: sudo asked for the password {len(prompts)} time(s)",
          file=sys.stderr, flush=True)
    code = os.waitstatus_to_exitcode(status)
    sys.exit(code if code >= 0 else 128 - code)


if __name__ == "__main__":
    main()

# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# The package groups (scripts/packages/GROUP.txt) that a CMake preset's build needs: what
# scripts/build installs before it configures, and scripts/test before it starts. The test
# builds take the window's and the terminal emulators' groups too, which bring the tests
# they would otherwise leave out.
#   preset_package_groups PRESET     prints them on one line; nothing for another preset
preset_package_groups() {
  case "$1" in
    dev | ci | asan | benchmark) echo play render test window window-test terminals ;;
    release) echo play render window ;;
    fuzz) echo play fuzz ;;
    web) echo play render web ;;
    dos) echo play dos ;;
    # Both inherit the ci preset, whose configuration under CI wants every test group's tools.
    dosbox) echo play render test window window-test terminals dos dos-test ;;
    linux-console) echo play render test window window-test terminals linux-console ;;
  esac
}

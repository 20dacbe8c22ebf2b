# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# The one rule of scripts/play, play-window and play-dos for their arguments, sourced by
# each: options go to the program as they are, and the show plays in assets/sample/, so options
# alone keep the sample text; a FILE is named from the caller's directory, so it is made
# absolute before the script leaves it.
#   play_arguments CALLER_DIRECTORY "VALUE_OPTIONS" ARGUMENT...
# VALUE_OPTIONS: the program's options whose value may follow as the next argument
# ("--colour --scale"). Sets the array `arguments`, and `wants_only_an_answer` when --help
# or --version makes the program answer without a terminal or a display.
# shellcheck disable=SC2034 # wants_only_an_answer is read by the scripts that source this
play_arguments() {
  local caller="$1" value_options=" $2 " options_ended="" value_next=""
  shift 2
  arguments=()
  wants_only_an_answer=""
  local argument
  for argument in "$@"; do
    if [ -n "$value_next" ]; then
      value_next=""
    elif [ -z "$options_ended" ] && [ "$argument" = "--" ]; then
      options_ended=yes
    elif [ -z "$options_ended" ] && [[ "$argument" == -?* ]]; then
      case "$argument" in
        --help | --version | -h | -V | -[!-]*[hV]*) wants_only_an_answer=yes ;;
      esac
      [[ "$value_options" != *" $argument "* ]] || value_next=yes
    elif [[ "$argument" != /* ]]; then
      argument="$caller/$argument"
    fi
    arguments+=("$argument")
  done
}

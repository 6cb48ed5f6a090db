#!/bin/bash
# Whole-program figure of what a static preview costs: the editor starts under Xvfb with its
# start-up template, and once the first preview is on show it measures its own CPU time and its
# player processes' over SECONDS with the window shown, then unmapped on the X server as a window
# manager does with a window on another workspace, then hidden (ZENTRIX_IDLE_SECONDS,
# bench/editor_hooks/hooks.h). Prints the machine's load first: the figures are only
# comparable at a like load.
#   bench/idle_cpu.sh PROGRAM [SECONDS]      (PROGRAM: build/<type>/bin/zentrix_measured, or the
#                                            zentrix beside it)
set -euo pipefail
source "$(dirname "$0")/editor_under_xvfb.sh"
editor_bench_arguments SECONDS 20 "$@"
seconds=$count
load_average
ZENTRIX_IDLE_SECONDS="$seconds" editor_under_xvfb $((seconds * 3 + 300)) "$program" | grep '^idle'
load_average

#!/bin/bash
# Whole-program figure of what a static preview costs: the editor starts under Xvfb with its
# start-up template, and once the first preview is on show it measures its own CPU time and its
# web engine processes' over SECONDS with the window shown, then hidden (ZENTRIX_IDLE_SECONDS,
# editor/app/idle_cost.h). Prints the machine's load first: the figures are only comparable at a
# like load.
#   bench/idle_cpu.sh PROGRAM [SECONDS]      (PROGRAM: build/<type>/bin/zentrix)
set -euo pipefail
program=${1:?usage: bench/idle_cpu.sh PROGRAM [SECONDS]}
seconds=${2:-20}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
HOME="$home" ZENTRIX_IDLE_SECONDS="$seconds" timeout $((seconds * 2 + 180)) \
  xvfb-run -a -s "-screen 0 1280x800x24" "$program" 2>/dev/null | grep '^idle'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

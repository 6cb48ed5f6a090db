#!/bin/bash
# Whole-program figure of the memory the edit road keeps with the real player: the editor starts
# under Xvfb with its start-up template and a fresh home folder, renames the first item EDITS
# times, each once the previous preview is on show (ZENTRIX_EDIT_ROUNDS, editor/app/edit_rounds.h),
# and prints its resident size, heap in use and its web engine processes' resident size after a
# warm-up and every 100 edits. Extra environment (ZENTRIX_EDIT_ROUNDS_TRIM=1,
# ZENTRIX_EDIT_ROUNDS_MAPPINGS=1, QTWEBENGINE_CHROMIUM_FLAGS) is passed on. Prints the machine's
# load first and last: the figures are only comparable at a like load.
#   bench/editor_memory.sh PROGRAM [EDITS]      (PROGRAM: build/<type>/bin/zentrix)
set -euo pipefail
program=${1:?usage: bench/editor_memory.sh PROGRAM [EDITS]}
edits=${2:-200}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s)
HOME="$home" ZENTRIX_EDIT_ROUNDS="$edits" timeout $((edits * 10 + 300)) \
  xvfb-run -a -s "-screen 0 1280x800x24" "$program" 2>/dev/null | grep -E '^(warm|edits|  )'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $(($(date +%s) - start)) s"

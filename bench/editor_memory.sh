#!/bin/bash
# Whole-program figure of the memory the edit road keeps with the real player: the editor starts
# under Xvfb with its start-up template and a fresh home folder, renames the first item EDITS
# times, each once the previous preview is on show (ZENTRIX_EDIT_ROUNDS, bench/editor_hooks/hooks.h),
# and prints its resident size, heap in use and its player processes' resident size after a
# warm-up and every 100 edits. Extra environment (ZENTRIX_EDIT_ROUNDS_TRIM=1,
# ZENTRIX_EDIT_ROUNDS_MAPPINGS=1, the player's own variables) is passed on. Prints the machine's
# load first and last: the figures are only comparable at a like load.
#   bench/editor_memory.sh PROGRAM [EDITS]      (PROGRAM: build/<type>/bin/zentrix_measured, or the
#                                               zentrix beside it)
set -euo pipefail
source "$(dirname "$0")/editor_under_xvfb.sh"
editor_bench_arguments EDITS 200 "$@"
edits=$count
load_average
start=$(date +%s)
ZENTRIX_EDIT_ROUNDS="$edits" editor_under_xvfb $((edits * 10 + 300)) "$program" | grep -E '^(warm|edits|  )'
echo "$(load_average); $(($(date +%s) - start)) s"

#!/bin/bash
# Whole-program figure of edit to visible: the editor starts under Xvfb with its start-up template;
# once the first preview is on show and settled, it renames the first item EDITS times and prints,
# for each edit and as medians and worst, the time from the rename to the new movie reported on
# show and to the first change of the preview on the screen (ZENTRIX_EDIT_TIMING,
# bench/editor_hooks/hooks.h). Prints the machine's load around the run.
#   bench/edit_timing.sh PROGRAM [EDITS]      (PROGRAM: build/<type>/bin/zentrix_measured, or the
#                                             zentrix beside it)
set -euo pipefail
source "$(dirname "$0")/editor_under_xvfb.sh"
editor_bench_arguments EDITS 20 "$@"
edits=$count
load_average
ZENTRIX_EDIT_TIMING="$edits" editor_under_xvfb $((edits * 30 + 180)) "$program" | grep '^edit'
load_average

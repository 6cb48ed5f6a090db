#!/bin/bash
# Whole-program figure of a large template background: the editor starts under Xvfb with its
# start-up template; once it is quiet it makes a SIDE x SIDE photograph-like JPEG, applies the
# template again with that picture as its background, and prints how long the UI thread was held
# (the apply itself and the longest stall until the new preview was on show), when the preview
# came on show and the program's peak resident size meanwhile (ZENTRIX_BIG_BACKGROUND,
# bench/editor_hooks/hooks.h). Prints the machine's load around the run.
# With ZENTRIX_BIG_BACKGROUND_ROAD=panel in the environment the picture is typed into the property
# panel's picture box instead of applied with a template.
#   bench/big_background.sh PROGRAM [SIDE]      (PROGRAM: build/<type>/bin/zentrix_measured, or the
#                                               zentrix beside it)
set -euo pipefail
source "$(dirname "$0")/editor_under_xvfb.sh"
editor_bench_arguments SIDE 8000 "$@"
side=$count
load_average
ZENTRIX_BIG_BACKGROUND="$side" editor_under_xvfb 600 "$program" | grep '^background'
load_average

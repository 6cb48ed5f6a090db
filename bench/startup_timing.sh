#!/bin/bash
# Whole-program timing of the editor's start-up: from launch to the first preview movie loaded in
# the preview pane, as the screenshot hook sees it (ZENTRIX_SCREENSHOT: it saves the main window
# 2 s after the first preview and, with ZENTRIX_SCREENSHOT_QUIT, ends the program; the 2 s are
# taken off). Runs offscreen; prints each run, then the median and the best.
#   bench/startup_timing.sh PROGRAM [RUNS]      (PROGRAM: build/<type>/bin/zentrix)
set -euo pipefail
program=${1:?usage: bench/startup_timing.sh PROGRAM [RUNS]}
runs=${2:-5}
settle_ms=2000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ZENTRIX_SCREENSHOT_QUIT=1
times=()
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s%N)
  shot=""
  while IFS= read -r line; do
    case $line in
      "Screenshot saved"*) shot=$(date +%s%N) ;;
    esac
  done < <(ZENTRIX_SCREENSHOT="$out/run$i.png" HOME="$out/home$i" timeout 120 "$program" 2>/dev/null || true)
  if [[ -z $shot ]]; then
    echo "run $i: no first preview within 120 s" >&2
    exit 1
  fi
  ms=$(((shot - start) / 1000000 - settle_ms))
  times+=("$ms")
  echo "run $i: start to first preview $ms ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median ${sorted[$((runs / 2))]} ms, best ${sorted[0]} ms over $runs runs"

#!/bin/bash
# Whole-program timing of the editor's start-up, through the start-up hook's lines
# (ZENTRIX_STARTUP_TIMING, bench/editor_hooks/hooks.h): from launch to "Main window
# painted" and to "First preview on show" (the first preview has drawn its first frame in the
# preview pane). A run where the hook gave up waiting for the preview ("No preview on show", after
# a minute) or where the player stopped the preview's script (no menu shows) counts as a failure,
# never as a time. Runs offscreen; prints each run, then the medians and the best.
#   bench/startup_timing.sh PROGRAM [RUNS] [PROJECT]
#     PROGRAM: build/<type>/bin/zentrix_measured, or the zentrix beside it; PROJECT: a project
#     (.vqz) the editor opens in place of the start-up template (bench/make_menu_project writes
#     large ones)
set -euo pipefail
source "$(dirname "$0")/editor_under_xvfb.sh"
editor_bench_arguments RUNS 5 "$@"
runs=$count
project=${3:-}
[[ -z $project ]] || project=$(realpath "$project")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ZENTRIX_STARTUP_TIMING=1
load_average
painted_times=()
preview_times=()
for ((i = 1; i <= runs; i++)); do
  start=$(date +%s%N)
  painted=""
  preview=""
  while IFS= read -r line; do
    now=$(date +%s%N)
    case $line in
      "Main window painted"*) [[ -n $painted ]] || painted=$(((now - start) / 1000000)) ;;
      "First preview on show"*) [[ -n $preview ]] || preview=$(((now - start) / 1000000)) ;;
      "No preview on show"*) break ;;
      "Preview script stopped"*) stopped=$(((now - start) / 1000000)) && break ;;
    esac
  done < <(HOME="$out/home$i" timeout 120 "$program" ${project:+"$project"} 2>/dev/null || true)
  if [[ -n ${stopped:-} ]]; then
    echo "run $i: the player stopped the preview's script after $stopped ms: no menu on show" >&2
    exit 1
  fi
  if [[ -z $preview ]]; then
    echo "run $i: no first preview on show (the hook's one-minute fallback or a failed start)" >&2
    exit 1
  fi
  painted_times+=("${painted:-0}")
  preview_times+=("$preview")
  echo "run $i: main window painted ${painted:-?} ms, first preview on show $preview ms"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }
best() { printf '%s\n' "$@" | sort -n | head -1; }
echo "main window painted: median $(median "${painted_times[@]}") ms, best $(best "${painted_times[@]}") ms"
echo "first preview on show: median $(median "${preview_times[@]}") ms, best $(best "${preview_times[@]}") ms over $runs runs"
load_average

#!/bin/bash
# Whole-program timing of a published menu page: from asking the browser engine for the page to
# the menu drawn by the web player, opened from disk and from a local web server, with a
# browser's default settings (pageplay, platform/flashplayer/harness/pageplay.cpp). Baseline, in
# the same run: the same movie on a page that loads the web player package as it comes (both
# builds, wasm fetched and compiled as it streams in) from the same server, told to play at once;
# that page cannot play from disk at all.
#   bench/published_page_timing.sh PAGEPLAY PAGE.html [RUNS] [PACKAGE]
#   PAGEPLAY: build/<type>/tests/pageplay; PAGE: a page Publish wrote (its movie and player folder
#   beside it); PACKAGE: the web player package (default node_modules/@ruffle-rs/ruffle).
set -euo pipefail
pageplay=${1:?usage: bench/published_page_timing.sh PAGEPLAY PAGE.html [RUNS] [PACKAGE]}
page=${2:?usage: bench/published_page_timing.sh PAGEPLAY PAGE.html [RUNS] [PACKAGE]}
runs=${3:-5}
package=${4:-$(dirname "$0")/../node_modules/@ruffle-rs/ruffle}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The published site, copied, and the baseline page beside it.
site="$out/site"
cp -r "$(dirname "$page")" "$site"
name=$(basename "$page")
movie="${name%.*}.swf"
mkdir -p "$site/stock"
cp "$package"/*.js "$package"/*.wasm "$site/stock/"
sed -e 's|<script src="zentrix-player/page.js"></script>|<script>window.RufflePlayer = {config: {autoplay: "on", splashScreen: false, unmuteOverlay: "hidden"}};</script>|' \
    -e 's|zentrix-player/ruffle.js|stock/ruffle.js|' "$site/$name" > "$site/baseline.html"
grep -q 'stock/ruffle.js' "$site/baseline.html" || { echo "the page does not load zentrix-player/ruffle.js" >&2; exit 1; }
[[ -f "$site/$movie" ]] || { echo "no movie $movie beside the page" >&2; exit 1; }

# Milliseconds to the menu drawn, one pageplay run: "<file> <http>" (a way that did not play: x).
time_of() {
  local page=$1 only=${2:-}
  local args=(--png-prefix "$out/shot" --timeout 60000)
  [[ -n $only ]] && args+=(--only "$only")
  "$pageplay" "${args[@]}" "$page" 2>/dev/null | tr -d '\r' | awk -F'\t' '
    $1 == "way" { way = $2 }
    $1 == "player" { ms[way] = $6 }
    END { printf "%s %s\n", (ms["file"] != "" ? ms["file"] : "x"), (ms["http"] != "" ? ms["http"] : "x") }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
files=() https=() bases=()
for ((i = 1; i <= runs; i++)); do
  read -r file http < <(time_of "$site/$name")
  read -r _ base < <(time_of "$site/baseline.html" http)
  if [[ $file == x || $http == x || $base == x ]]; then
    echo "run $i: a page did not play (published: disk $file, server $http; baseline $base)" >&2
    exit 1
  fi
  files+=("$file") https+=("$http") bases+=("$base")
  echo "run $i: published from disk $file ms, from the server $http ms; baseline from the server $base ms"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(($# / 2 + 1))p"; }
best() { printf '%s\n' "$@" | sort -n | head -1; }
mb=$(median "${bases[@]}")
for way in "from disk:files" "from the server:https"; do
  label=${way%%:*}
  declare -n times=${way##*:}
  m=$(median "${times[@]}")
  echo "published, $label: median $m ms, best $(best "${times[@]}") ms; ratio to the baseline's median $mb ms: $(awk -v a="$m" -v b="$mb" 'BEGIN { printf "%.2f", a / b }')"
done
echo "baseline, from the server: median $mb ms, best $(best "${bases[@]}") ms over $runs runs"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Sourced by the whole-program benches that run the real editor (editor_memory.sh, idle_cpu.sh,
# edit_timing.sh, startup_timing.sh).
# Figures compare only at a like load, so the benches print the machine's load around a run.
load_average() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }

# measured_editor PROGRAM: the editor with the measuring hooks (bench/editor_hooks) that PROGRAM
# stands for: zentrix_measured itself, or the one beside the editor `zentrix` of a program folder.
# The editor itself has no hooks: fails with a message when there is no zentrix_measured.
measured_editor() {
  local program=$1
  [[ $(basename "$program") == zentrix_measured ]] || program="$(dirname "$program")/zentrix_measured"
  if [[ ! -x $program ]]; then
    echo "no $program: build the target zentrix_measured (a Release build, or -DZENTRIX_BENCH=ON)" >&2
    return 1
  fi
  echo "$program"
}

# editor_bench_arguments WHAT DEFAULT ARGUMENTS...: the arguments PROGRAM [WHAT] of a bench, taken
# into program (the measured editor that PROGRAM stands for) and count (WHAT, DEFAULT when left
# out); without PROGRAM, the usage line and status 2.
editor_bench_arguments() {
  local what=$1 default=$2
  shift 2
  if (($# < 1)); then
    echo "usage: $0 PROGRAM [$what]" >&2
    exit 2
  fi
  program=$(measured_editor "$1")
  count=${2:-$default}
}

# editor_under_xvfb LIMIT PROGRAM: runs the editor under Xvfb (1280x800) with a fresh home folder,
# killed after LIMIT seconds, its error output dropped; its status is the editor's (124 when
# killed). The bench's hook variables (ZENTRIX_...) come from the caller's environment, as in
# `ZENTRIX_IDLE_SECONDS=20 editor_under_xvfb 220 "$program" | grep ...`.
editor_under_xvfb() {
  local limit=$1 program=$2
  editor_home=$(mktemp -d)
  trap 'rm -rf "$editor_home"' EXIT
  HOME="$editor_home" timeout "$limit" xvfb-run -a -s "-screen 0 1280x800x24" "$program" 2>/dev/null
}

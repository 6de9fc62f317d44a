# shellcheck shell=bash
# shellcheck disable=SC2154  # the sourcing script sets the variables named below
# Comparing another build's lumabreeze-still with the native one, byte for byte: sourced
# by the Windows (under Wine) and ARM (under qemu-user) comparisons. The sourcing script
# names the two programs with take_still_programs, sets $work, $foreign_name and a
# run_foreign function that runs the other build's program; it then lists its cases
# with compare_run and compare_frame and ends with finish_comparison.

failures=0

# take_still_programs FOREIGN NATIVE PRESETS: the two programs as $foreign_still and
# $native_still, by their full paths; a missing one fails, naming the presets that make
# them.
take_still_programs() {
  local program
  for program in "$1" "$2"; do
    if [ ! -f "$program" ]; then
      echo "FAIL: $program does not exist; build the $3 presets first"
      exit 1
    fi
  done
  foreign_still=$(realpath "$1")
  native_still=$(realpath "$2")
}

# Runs both programs with the same arguments; compares the standard output and error
# (line ends made Unix ones, since the Windows build writes CRLF) and the exit status.
compare_run() {
  local what=$1
  shift
  "$native_still" "$@" >"$work/native.out" 2>"$work/native.err"
  local native_status=$?
  run_foreign "$foreign_still" "$@" >"$work/foreign.crlf.out" 2>"$work/foreign.crlf.err"
  local foreign_status=$?
  tr -d '\r' <"$work/foreign.crlf.out" >"$work/foreign.out"
  tr -d '\r' <"$work/foreign.crlf.err" >"$work/foreign.err"
  if [ "$native_status" -ne "$foreign_status" ]; then
    echo "FAIL: $what: exit status $native_status natively, $foreign_status on $foreign_name"
    failures=$((failures + 1))
  elif ! cmp -s "$work/native.out" "$work/foreign.out" ||
    ! cmp -s "$work/native.err" "$work/foreign.err"; then
    echo "FAIL: $what: the output differs"
    diff <(tr ',' '\n' <"$work/native.out") <(tr ',' '\n' <"$work/foreign.out") | head -n 20
    diff "$work/native.err" "$work/foreign.err" | head -n 5
    failures=$((failures + 1))
  else
    echo "ok [${SECONDS} s]: $what ($(wc -c <"$work/native.out") bytes)"
  fi
}

# The same frame written by both, into the work folder by relative names, which both
# programs read the same way.
compare_frame() {
  local what=$1
  shift
  # An earlier case's files must not stand in for a program that wrote none.
  rm -f "$work/native.png" "$work/foreign.png"
  (cd "$work" && "$native_still" frame "$@" --out native.png >"$work/native-frame.log" 2>&1)
  local native_status=$?
  (cd "$work" && run_foreign "$foreign_still" frame "$@" --out foreign.png \
    >"$work/foreign-frame.log" 2>&1)
  local foreign_status=$?
  if [ "$native_status" -ne 0 ] || [ "$foreign_status" -ne 0 ]; then
    echo "FAIL: $what: exit status $native_status natively, $foreign_status on $foreign_name"
    tail -n 5 "$work/native-frame.log" "$work/foreign-frame.log"
    failures=$((failures + 1))
  elif [ ! -f "$work/native.png" ] || [ ! -f "$work/foreign.png" ]; then
    echo "FAIL: $what: a program ended with status 0 but wrote no PNG file"
    failures=$((failures + 1))
  elif ! cmp -s "$work/native.png" "$work/foreign.png"; then
    echo "FAIL: $what: the PNG files differ"
    failures=$((failures + 1))
  else
    echo "ok [${SECONDS} s]: $what ($(wc -c <"$work/native.png") bytes of PNG)"
  fi
}

# The long scene runs (where two C libraries' sines once drifted apart) and a usage
# error, which every comparison makes.
compare_scene_runs() {
  compare_run "scene 800x600, clock bits 2024, 20000 frames" \
    scene --size 800x600 --clock-bits 2024 --frames 20000
  compare_run "scene 1920x1080, clock bits 5, 60000 frames" \
    scene --size 1920x1080 --clock-bits 5 --frames 60000
  compare_run "a usage error" scene --size 800x600
}

finish_comparison() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "all checks passed"
}

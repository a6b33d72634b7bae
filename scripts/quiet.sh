# Sourced by ./play and ./test: builds and test runs that show one progress
# line, and everything they printed only when something failed.

# A line that rewrites itself on a terminal; elsewhere (CI logs) nothing, the
# caller prints a plain line before and after.
_quiet_progress() {
  [ -t 2 ] && printf '\r%s %3d%%' "$1" "$2" >&2
  return 0
}

_quiet_progress_done() {
  [ -t 2 ] && printf '\r\033[K' >&2
  return 0
}

# quiet_build PRESET [cmake --build arguments...]
quiet_build() {
  local preset=$1 log status
  shift
  log=$(mktemp)
  if ! cmake --preset "$preset" >"$log" 2>&1; then
    cat "$log" >&2
    echo "configuring $preset failed (the output is above)" >&2
    rm -f "$log"
    return 1
  fi
  set +e
  cmake --build --preset "$preset" "$@" 2>&1 | tee "$log" | {
    shown=0
    while IFS= read -r line; do
      if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
        if [ $shown = 0 ] && [ ! -t 2 ]; then echo "building $preset (${BASH_REMATCH[2]} steps)" >&2; fi
        shown=1
        _quiet_progress "building $preset" $((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
      fi
    done
    [ $shown = 1 ] && _quiet_progress_done
  }
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "building $preset failed (the output is above)" >&2
  fi
  rm -f "$log"
  return "$status"
}

# quiet_test PRESET [ctest arguments...]: the summary and the failures with
# their output; the passing tests only as the progress line.
quiet_test() {
  local preset=$1 log status
  shift
  log=$(mktemp)
  [ -t 2 ] || echo "testing $preset" >&2
  set +e
  ctest --preset "$preset" "$@" 2>&1 | tee "$log" | {
    while IFS= read -r line; do
      if [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test ]]; then
        _quiet_progress "testing $preset" $((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
      fi
    done
    _quiet_progress_done
  }
  status=${PIPESTATUS[0]}
  set -e
  # Everything but the lines of tests that started or passed.
  grep -Ev '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^Test project ' "$log" >&2 || true
  rm -f "$log"
  return "$status"
}

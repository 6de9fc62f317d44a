# shellcheck shell=bash
# Bounded polling for the end-to-end suites (sourced): a check waits for a condition up
# to a limit, never for a fixed time.
#
#   now_ms                            milliseconds since the epoch
#   wait_until TIMEOUT_S COMMAND...   runs COMMAND every poll_interval_s seconds (0.05
#                                     unless the suite sets it) until it succeeds, or
#                                     returns 1 once TIMEOUT_S seconds have passed;
#                                     COMMAND runs in this shell, so what it records of
#                                     its last look is there to report

poll_interval_s=${poll_interval_s:-0.05}

now_ms() { date +%s%3N; }

# The deadline is kept in milliseconds: bash's SECONDS counts whole seconds since the
# shell started, so a limit taken from it can end up to a second short.
wait_until() {
  local timeout_s=$1
  shift
  local deadline_ms=$(($(now_ms) + timeout_s * 1000))
  until "$@"; do
    (($(now_ms) < deadline_ms)) || return 1
    sleep "$poll_interval_s"
  done
}

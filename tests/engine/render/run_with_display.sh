#!/usr/bin/env bash
# Runs a test program that needs a GL context: under a virtual X server when there is no
# display and xvfb-run exists; otherwise as it is (its GL tests then skip themselves).
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
fi
exec "$@"

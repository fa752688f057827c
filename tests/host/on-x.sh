#!/bin/sh
# Runs the command on a private X server of its own (xvfb-run), on Qt's X platform; exits 77 (a
# skip for CTest) where xvfb-run is not installed.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
# Under AddressSanitizer, two findings here are the X platform's libraries', not ours: the X
# keyboard library (libxkbcommon-x11) copies names out of the X server's replies with strndup on
# buffers that hold no terminating zero, which the strict string check reads past, and the
# platform's D-Bus connection keeps a buffer to the end. So this run relaxes the string check and
# leaves the leak check to the same test played offscreen in the suite; every other check stays on.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0:detect_leaks=0"
    export ASAN_OPTIONS
fi
exec xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb TRAMIQ_REQUIRE_X=1 "$@"

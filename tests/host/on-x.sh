#!/bin/sh
# Runs the command on a private X server of its own (xvfb-run), on Qt's X platform; exits 77 (a
# skip for CTest) where xvfb-run is not installed.
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run is not installed: skipped"; exit 77; }
exec xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb TRAMIQ_REQUIRE_X=1 "$@"

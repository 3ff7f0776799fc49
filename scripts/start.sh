#!/usr/bin/env bash
# Builds the calculator, installing what the build needs when it is missing, and starts it.
# The calculator's standard input and output are the caller's own: the installer and the
# build read nothing and write to standard error, so `scripts/start.sh < session.txt` runs a
# whole typed session and prints only its dialogue.
export ACPOWER_COMMAND=${0##*/}
. "$(dirname "$0")/lib.sh"
cd "$root"

scripts/helpers/install_packages.sh start
cmake --workflow --preset release < /dev/null >&2
exec build/release/acpower

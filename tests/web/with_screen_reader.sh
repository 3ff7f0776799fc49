#!/usr/bin/env bash
# Runs a command beside Debian's screen reader, Orca, as a blind person's desktop has it: a
# session bus, the accessibility bus, and Orca reading whatever has the focus, on the display
# this is started on (under xvfb-run, in the tests). There is no sound device: Orca's speech is
# not started (see orca-customizations.py), and what it would say is read from its debug log,
# whose path the command is given in ACPOWER_ORCA_LOG.
#   with_screen_reader.sh COMMAND [ARGUMENT...]
set -euo pipefail

# A session bus of its own, which ends with the command.
if [[ -z ${ACPOWER_SCREEN_READER_BUS:-} ]]; then
  ACPOWER_SCREEN_READER_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

folder=$(mktemp -d "${TMPDIR:-/tmp}/acpower-orca.XXXXXX")
started=()
finish() {
  for pid in "${started[@]}"; do kill "$pid" 2> /dev/null || true; done
  # Orca may be inside a call to a browser that has gone (seen with Chromium), where Python
  # takes no signal: after five seconds it is killed outright.
  for _ in $(seq 50); do
    alive=0
    for pid in "${started[@]}"; do kill -0 "$pid" 2> /dev/null && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  for pid in "${started[@]}"; do kill -KILL "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$folder"
}
trap finish EXIT

# Programs ask the accessibility bus whether to expose what they show: Orca says yes once it
# runs. GTK's programs (Orca itself, WebKit's) find the bus through the session bus; Firefox
# and Chromium are also told by their own switches (GNOME_ACCESSIBILITY, and the test's).
/usr/libexec/at-spi-bus-launcher --launch-immediately &
started+=($!)
export GNOME_ACCESSIBILITY=1 NO_AT_BRIDGE=0

mkdir "$folder/settings"
cp "$(dirname "$0")/orca-customizations.py" "$folder/settings/"
export ACPOWER_ORCA_LOG=$folder/orca.log
orca --user-prefs "$folder/settings" --debug-file "$ACPOWER_ORCA_LOG" > "$folder/orca.out" 2>&1 &
started+=($!)
# Orca is ready once it has said so.
for _ in $(seq 600); do
  grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ACPOWER_ORCA_LOG" 2> /dev/null && break
  if ! kill -0 "${started[-1]}" 2> /dev/null; then
    cat "$folder/orca.out" >&2
    echo "Orca ended before it was ready" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q "SPEECH OUTPUT: 'Screen reader on.'" "$ACPOWER_ORCA_LOG" || {
  echo "Orca was not ready in a minute" >&2
  exit 1
}
"$@"

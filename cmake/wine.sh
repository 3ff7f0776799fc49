#!/bin/sh
# Runs a Windows program under Wine, as the tests of the cross-built program do. Address space
# randomisation is off for it: Debian's Wine starts without a preloader that would reserve
# Windows' fixed addresses, and about one start in a thousand then fails ("failed to map the
# shared user data") when a random mapping lies where Windows expects its own.
for wine in /usr/lib/wine/wine64 "$(command -v wine64)" "$(command -v wine)"; do
  [ -x "$wine" ] && exec setarch "$(uname -m)" -R "$wine" "$@"
done
echo "wine.sh: Wine is not installed (Debian: apt-get install wine64)" >&2
exit 127

#!/usr/bin/env bash
# The Windows program on a real console, under Wine. First, the program takes no part in the
# console's code page: it imports no function that sets one. Then a terminal (tmux) runs
# `wine cmd`, sets the console's code page to 866 (the Russian OEM one) and runs a whole typed
# session: the Cyrillic texts and the result show on the console, and the code page is 866
# still.
#   windows_console.sh OBJDUMP WINE PROGRAM.exe SESSION.in
# Needs tmux; WINEPREFIX names a prepared prefix.
set -euo pipefail

objdump=$1
wine=$2
program=$3
session=$4

if "$objdump" -p "$program" | grep -E 'Set(Console(Output)?CP|ConsoleCtrlHandler)'; then
  echo "the program changes the console's code page"
  exit 1
fi

socket=acpower-console-$$
# The screen and its history; the terminal drops blanks at the ends of lines.
screen() { tmux -L "$socket" capture-pane -p -S -200 -t console; }
type_line() {
  tmux -L "$socket" send-keys -t console -l "$1"
  tmux -L "$socket" send-keys -t console Enter
}
# Waits until the screen shows `text` at least `count` times (default once).
wait_for() {
  local text=$1 count=${2:-1}
  for _ in $(seq 300); do
    (($(screen | grep -cF -- "$text") >= count)) && return 0
    sleep 0.1
  done
  echo "the console never showed \"$text\" $count times; it shows:"
  screen | grep -v '^$'
  return 1
}
trap 'tmux -L "$socket" kill-server 2> /dev/null || true' EXIT

tmux -L "$socket" new-session -d -s console -x 200 -y 60 \
  "env LANG=C.UTF-8 WINEPREFIX=$WINEPREFIX WINEDEBUG=-all $wine cmd"
wait_for ">"
type_line "chcp 866"
wait_for "Active code page: 866"

type_line "Z:${program//\//\\}"
while IFS= read -r line; do type_line "$line"; done < "$session"
wait_for "Итого. Необходимая мощность кондиционера для вашего помещения (Вт) = 5731.16"
wait_for "Расчет мощности кондиционера завершен."
type_line "chcp"
wait_for "Active code page: 866" 2
echo "the session showed in Cyrillic on a code page 866 console, which kept its code page"

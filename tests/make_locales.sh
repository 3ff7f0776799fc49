#!/usr/bin/env bash
# Builds the Russian locales that the end-to-end tests run the program under, in code sets a
# Russian console may use, into FOLDER (for LOCPATH), so no system locale need be installed.
# With --big-endian, in the byte order of a big-endian processor's C library (s390x), which
# reads no other.
#   make_locales.sh [--big-endian] FOLDER
set -uo pipefail

byte_order=()
if [[ ${1-} == --big-endian ]]; then
  byte_order=(--big-endian)
  shift
fi
folder=$1
mkdir -p "$folder"
for code_set in CP1251 IBM866 KOI8-R ISO-8859-5; do
  if ! messages=$(localedef "${byte_order[@]}" -i ru_RU -f "$code_set" "$folder/ru_RU.$code_set" 2>&1); then
    echo "localedef could not build ru_RU.$code_set in $folder:"
    echo "$messages"
    echo "(its sources come with Debian's package 'locales')"
    exit 1
  fi
done
echo "Russian locales built in $folder"

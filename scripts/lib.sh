# The common start of acpower's shell scripts, which each sources first:
#   . "$(dirname "$0")/lib.sh"   (from scripts/; "$(dirname "$0")/../lib.sh" from below it)
# It makes a failing command, an unset variable or a failing pipe stop the script, and gives:
#   root        the project's folder (the source tree the script belongs to)
#   me          the name that starts each message: the command a person ran, so that one run
#               speaks with one name. A command sets ACPOWER_COMMAND to its own name before
#               sourcing this; a helper it runs inherits it, and a helper run alone (by the
#               build, or by hand) speaks with its own name.
#   say TEXT    TEXT on the standard error, after "$me: "
#   die TEXT    says TEXT and exits with status 1
#   usage TEXT  prints "usage: TEXT" on the standard error and exits with status 2
#   released_architectures  the Debian architectures a release has a package for (the others
#               are built and tested, not released)
set -euo pipefail
# A CDPATH from the environment would make cd print where it went into what a script reads.
unset CDPATH

released_architectures=(amd64 arm64 armhf i386)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
me=${ACPOWER_COMMAND:-${0##*/}}

say() { echo "$me: $*" >&2; }
die() {
  say "$@"
  exit 1
}
usage() {
  echo "usage: $*" >&2
  exit 2
}

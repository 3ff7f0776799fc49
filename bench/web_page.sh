#!/usr/bin/env bash
# Measures the web page against a page with the terminal alone (web_page.js says how), in
# headless Chromium (as a desktop and as a phone) and Firefox; builds the web preset first,
# and installs what it needs when missing.
#   web_page.sh [RUNS]   (21 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/helpers/install_packages.sh bench-web
cmake --preset web > /dev/null && cmake --build --preset web > /dev/null
node bench/web_page.js build/web tests/transcripts "${1:-21}"

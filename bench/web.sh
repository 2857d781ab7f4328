#!/usr/bin/env bash
# The page's figures in headless Chromium beside the command line's, in one run (after
# scripts/build-web.sh and the build of build/): prints a Markdown table.
# Usage: bench/web.sh [PAGE] [CLI]
set -euo pipefail
cd "$(dirname "$0")/.."
page=${1:-build-web/analizator.html}
cli=${2:-build/cli/analizator-cli}
[[ -d tests/web/node_modules/playwright-core ]] ||
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
node bench/WebBench.mjs "$page" "$cli"

#!/usr/bin/env bash
# Runs the page's tests in the system's Chromium, headless: the page PAGE against the command
# line CLI (defaults: build-web/analizator.html, build/cli/analizator-cli). The driver comes
# from tests/web/package-lock.json; it never fetches a browser of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
page=$(realpath "${1:-build-web/analizator.html}")
cli=$(realpath "${2:-build/cli/analizator-cli}")
command -v chromium >/dev/null || { echo "chromium is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
wanted=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["packages"]["node_modules/playwright-core"]["version"])' tests/web/package-lock.json)
installed=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' tests/web/node_modules/playwright-core/package.json 2>/dev/null || true)
if [[ $wanted != "$installed" ]]; then
    (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
cd tests/web
ANALIZATOR_PAGE=$page ANALIZATOR_CLI=$cli node --test PageTest.mjs

#!/usr/bin/env bash
# Runs the page's tests in the system's Chromium and Firefox ESR, headless: the page PAGE
# against the command line CLI, and the site SITE served from 127.0.0.1 with the network then
# cut (defaults: build-web/analizator.html, build/cli/analizator-cli, build-web/site).
# The drivers come from tests/web/package-lock.json; they never fetch a browser of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
page=$(realpath "${1:-build-web/analizator.html}")
cli=$(realpath "${2:-build/cli/analizator-cli}")
site=$(realpath "${3:-build-web/site}")
[[ -f $site/sw.js ]] || { echo "$site holds no site: scripts/build-web.sh --site $site writes it" >&2; exit 1; }
for browser in chromium firefox-esr; do
    command -v $browser >/dev/null || { echo "$browser is missing: scripts/install-deps.sh installs it" >&2; exit 1; }
done
for driver in playwright-core puppeteer-core; do
    wanted=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["packages"]["node_modules/" + sys.argv[2]]["version"])' tests/web/package-lock.json $driver)
    installed=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' tests/web/node_modules/$driver/package.json 2>/dev/null || true)
    if [[ $wanted != "$installed" ]]; then
        (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
        break
    fi
done
cd tests/web
# One browser at a time: the suites measure the page's longest task.
for suite in PageTest.mjs FirefoxTest.mjs SiteTest.mjs; do
    ANALIZATOR_PAGE=$page ANALIZATOR_SITE=$site ANALIZATOR_CLI=$cli node --test $suite
done

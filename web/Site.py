#!/usr/bin/env python3
"""Writes the page as a site for a static host: SITEDIR/index.html (the one file, with the
manifest and the service worker named in its head), manifest.webmanifest, the icon and sw.js,
which keeps them all for use with no network.

Usage: Site.py PAGE ICON SITEDIR"""
import hashlib
import json
import shutil
import sys
from pathlib import Path

page_path, icon_path, site = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
page = page_path.read_text(encoding="utf-8")
site.mkdir(parents=True, exist_ok=True)
icon = "analizator.svg"
shutil.copyfile(icon_path, site / icon)

# Only the site's copy registers the worker: the one file opened from the disk has no origin
# to keep it for, and on a host without sw.js the registration would only fail.
head = (f'<link rel="manifest" href="manifest.webmanifest">\n<link rel="icon" href="{icon}" type="image/svg+xml">\n'
        '<script>\nif (\'serviceWorker\' in navigator) {\n'
        '    navigator.serviceWorker.register(\'sw.js\').catch(() => {});\n}\n</script>\n</head>')
if page.count("</head>") != 1:
    sys.exit("the page must hold </head> once")
page = page.replace("</head>", head)
(site / "index.html").write_text(page, encoding="utf-8")

manifest = {
    "name": "Analizator wyrażeń logicznych",
    "short_name": "Analizator",
    "description": "Tabela prawdy wyrażenia logicznego",
    "lang": "pl",
    "start_url": ".",
    "scope": ".",
    "display": "standalone",
    "background_color": "#ffffff",
    "theme_color": "#2f4f7f",
    "icons": [{"src": icon, "sizes": "any", "type": "image/svg+xml", "purpose": "any"}],
}
(site / "manifest.webmanifest").write_text(json.dumps(manifest, ensure_ascii=False, indent=2) + "\n",
                                            encoding="utf-8")

files = ["./", "index.html", "manifest.webmanifest", icon]
# The cache is named by the content, so that a new build replaces the old one whole.
digest = hashlib.sha256()
for name in files[1:]:
    digest.update((site / name).read_bytes())
(site / "sw.js").write_text(f"""// Keeps the page for use with no network: its files are cached at install, served from the
// cache first, and a build of other content replaces the old cache.
const cacheName = 'analizator-{digest.hexdigest()[:16]}';
const files = {json.dumps(files)};

self.addEventListener('install', (event) => {{
    event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
}});

self.addEventListener('activate', (event) => {{
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((n) => n.startsWith('analizator-') && n !== cacheName)
            .map((n) => caches.delete(n))))
        .then(() => self.clients.claim()));
}});

self.addEventListener('fetch', (event) => {{
    if (event.request.method !== 'GET') {{
        return;
    }}
    event.respondWith(caches.open(cacheName)
        .then((cache) => cache.match(event.request, {{ ignoreSearch: true }}))
        .then((found) => found || fetch(event.request)));
}});
""", encoding="utf-8")

#!/usr/bin/env python3
"""Writes the page as one file: the page's markup with its style, the core (its WebAssembly
inside), the workers' script and the page's script put in their places."""
import pathlib
import sys

web = pathlib.Path(__file__).resolve().parent
core_js, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])


def part(text, name):
    # Inside a script element these would end it, or change how its end is found.
    for bad in ("</script", "<!--"):
        if bad in text.lower():
            sys.exit(f"{name} holds {bad!r}, which cannot stand inside a script element")
    return text


page = (web / "page.html").read_text(encoding="utf-8")
for marker, text in (
    ("/*STYLE*/", (web / "page.css").read_text(encoding="utf-8")),
    ("/*CORE*/", part(core_js.read_text(encoding="utf-8"), core_js.name)),
    ("/*WORKER*/", part((web / "worker.js").read_text(encoding="utf-8"), "worker.js")),
    ("/*PAGE*/", part((web / "page.js").read_text(encoding="utf-8"), "page.js")),
):
    if page.count(marker) != 1:
        sys.exit(f"page.html must hold {marker} once")
    before, after = page.split(marker)
    page = before + text + after
out.write_text(page, encoding="utf-8")

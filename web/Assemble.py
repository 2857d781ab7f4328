#!/usr/bin/env python3
"""Writes the page as one file: the page's markup with its style, the core (its WebAssembly
inside), the workers' script and the page's script put in their places.

The page's script and the workers' are ES modules. A page opened from the disk cannot load
modules from files beside it, so each script is bundled here: its modules in the order a
browser evaluates them, each in a scope of its own that sees only what it imports."""
import pathlib
import re
import sys

web = pathlib.Path(__file__).resolve().parent
core_js, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])


def part(text, name):
    # Inside a script element these would end it, or change how its end is found.
    for bad in ("</script", "<!--"):
        if bad in text.lower():
            sys.exit(f"{name} holds {bad!r}, which cannot stand inside a script element")
    return text


IMPORT = re.compile(r"^import\s*\{([^}]*)\}\s*from\s*'\./([\w-]+\.js)';[ \t]*$", re.M)
EXPORT = re.compile(r"^export\s+(?:(?:async\s+)?function\*?|class|const)\s+([A-Za-z_$][\w$]*)", re.M)
# What the bundle cannot keep as a module would: other forms of import and export, and
# exported variables, whose later values an importer would not see.
UNSUPPORTED = re.compile(r"^\s*(import\b(?!\.meta|\s*\()|export\b)", re.M)


def scope_name(name):
    return "module$" + re.sub(r"\W", "_", name[:-3])


class Module:
    def __init__(self, name):
        self.name = name
        text = part((web / name).read_text(encoding="utf-8"), name)
        if "module$" in text:
            sys.exit(f"{name} uses module$, which the bundle keeps for its modules")
        self.imports = []
        self.names_at = {}
        for match in IMPORT.finditer(text):
            names = []
            for item in match.group(1).split(","):
                item = item.strip()
                if not item:
                    continue
                pieces = item.split()
                if len(pieces) == 1:
                    names.append((pieces[0], pieces[0]))
                elif len(pieces) == 3 and pieces[1] == "as":
                    names.append((pieces[0], pieces[2]))
                else:
                    sys.exit(f"{name}: cannot read the import {item!r}")
            self.imports.append((match.group(2), names))
            self.names_at[match.start()] = names
        self.exports = EXPORT.findall(text)
        # Each import becomes the bindings it names, of the scope its module returns.
        body = IMPORT.sub(lambda m: self.bindings(m.group(2), self.imports_of(m)), text)
        body = EXPORT.sub(lambda m: m.group(0)[len("export"):].lstrip(), body)
        left = UNSUPPORTED.search(body)
        if left:
            line = body[: left.start()].count("\n") + 1
            sys.exit(f"{name}:{line}: only `import {{ ... }} from './file.js';` and exported "
                     "functions, classes and constants can be bundled")
        self.body = body

    def imports_of(self, match):
        return self.names_at[match.start()]

    @staticmethod
    def bindings(source, names):
        listed = ", ".join(a if a == b else f"{a}: {b}" for a, b in names)
        return f"const {{ {listed} }} = {scope_name(source)};"


def bundle(entry, top_level):
    """The modules from `entry` on as one script. `top_level`: the entry's own declarations
    stay the script's (a worker's globals), else it gets a scope of its own too."""
    modules, order, visiting = {}, [], []

    def visit(name):
        if name in visiting:
            sys.exit(f"the modules import each other in a circle: {' -> '.join(visiting + [name])}")
        if name in modules:
            return
        visiting.append(name)
        module = modules[name] = Module(name)
        for source, names in module.imports:
            visit(source)
            missing = [imported for imported, _ in names if imported not in modules[source].exports]
            if missing:
                sys.exit(f"{name} imports {', '.join(missing)}, which {source} does not export")
        visiting.pop()
        order.append(module)

    visit(entry)
    pieces = []
    for module in order:
        if module.name == entry and top_level:
            pieces.append(f"// {module.name}\n{module.body}")
        else:
            pieces.append(f"// {module.name}\nconst {scope_name(module.name)} = (() => {{\n'use strict';\n"
                          f"{module.body}\nreturn {{ {', '.join(module.exports)} }};\n}})();\n")
    return "\n".join(pieces)


page = (web / "page.html").read_text(encoding="utf-8")
for marker, text in (
    ("/*STYLE*/", (web / "page.css").read_text(encoding="utf-8")),
    ("/*CORE*/", part(core_js.read_text(encoding="utf-8"), core_js.name)),
    # The workers' script comes after the core in a classic worker: its globals are the
    # worker's, as the page's test reads them.
    ("/*WORKER*/", bundle("worker.js", top_level=True)),
    ("/*PAGE*/", bundle("page.js", top_level=False)),
):
    if page.count(marker) != 1:
        sys.exit(f"page.html must hold {marker} once")
    before, after = page.split(marker)
    page = before + text + after
out.write_text(page, encoding="utf-8")

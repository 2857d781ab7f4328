#!/usr/bin/env python3
"""Reads the Karnaugh maps of analizator-cli --karnaugh back: the SVG as XML, with one cell a
row of the table holding that row's number and value (X for a don't-care) and one group a
product of the minimal form; the LaTeX picture with one cell a row, compiled by pdflatex in a
document that loads nothing but TikZ, where pdflatex is installed (status 77, skipped, where
it is not, once the SVG has passed)."""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"

# (expression, extra arguments, the don't-care rows given)
CASES = [
    ("ab+~a~b", [], set()),
    ("ab+~ac+bc", [], set()),
    ("ab+~ac+bc", ["--groups", "zeros"], set()),
    ("a~c+b~d+cd", ["--dont-cares", "5,6"], {5, 6}),
    ("a^b^c^d^e", [], set()),
    ("ab~c+d~ef+~a~b~c~d~e~f", ["--dont-cares-where", "abcdef"], {63}),
    ("~a~b~c~d~e~f+abcdef+a~b", [], set()),
]


class Mismatch(Exception):
    pass


def run(cli, arguments):
    result = subprocess.run([cli] + arguments, capture_output=True, env={"PATH": "/usr/bin:/bin"})
    if result.returncode != 0:
        raise Mismatch(f"{arguments}: status {result.returncode}: {result.stderr.decode()}")
    return result.stdout.decode("utf-8")


def table(cli, expression):
    """The table's values, row by row, as the text table gives them."""
    rows = run(cli, [expression]).splitlines()
    return [line.split(" || ")[1] for line in rows]


def groups_expected(cli, expression, extra):
    """How many products (sums) the minimal form that the map's groups draw has."""
    wanted = "minimal-product" if "zeros" in extra else "minimal"
    arguments = ["--forms=" + wanted, "--format", "json"]
    arguments += [a for a in extra if a not in ("--groups", "zeros")]
    forms = json.loads(run(cli, arguments + [expression]))["expressions"][0]
    return forms["minimal_product_sums" if wanted == "minimal-product" else "minimal_products"]


def check_svg(cli, expression, extra, dont_cares):
    variables = sorted(set(c for c in expression if c.isalpha()), key=expression.index)
    n = len(variables)
    values = table(cli, expression)
    root = ElementTree.fromstring(run(cli, ["--karnaugh", "svg"] + extra + [expression]))
    if root.tag != SVG + "svg":
        raise Mismatch(f"{expression}: root {root.tag}")
    cells = [g for g in root.iter(SVG + "g") if "data-row" in g.attrib]
    if len(cells) != 2**n:
        raise Mismatch(f"{expression}: {len(cells)} cells for {n} variables")
    seen = set()
    for cell in cells:
        row = int(cell.get("data-row"))
        value = cell.get("data-value")
        expected = "X" if row in dont_cares else values[row]
        texts = [t.text for t in cell.iter(SVG + "text")]
        if value != expected or texts != [expected, str(row)]:
            raise Mismatch(f"{expression}: cell {row} shows {texts} ({value}), not {expected}")
        if len(cell.findall(SVG + "rect")) != 1:
            raise Mismatch(f"{expression}: cell {row} is not one square")
        seen.add(row)
    if seen != set(range(2**n)):
        raise Mismatch(f"{expression}: rows {sorted(seen)}")
    groups = [g for g in root.iter(SVG + "g") if g.get("class") == "group"]
    if len(groups) != groups_expected(cli, expression, extra):
        raise Mismatch(f"{expression}: {len(groups)} groups")
    if any(not g.findall(SVG + "rect") for g in groups):
        raise Mismatch(f"{expression}: a group without outlines")


def check_latex(cli, expression, extra, dont_cares, pdflatex, directory):
    values = table(cli, expression)
    picture = run(cli, ["--karnaugh", "latex"] + extra + [expression])
    cells = re.findall(r"^% cell (\d+) ([01X])$", picture, re.MULTILINE)
    n = len(set(c for c in expression if c.isalpha()))
    if sorted(int(row) for row, _ in cells) != list(range(2**n)):
        raise Mismatch(f"{expression}: LaTeX cells {cells}")
    for row, value in cells:
        expected = "X" if int(row) in dont_cares else values[int(row)]
        if value != expected:
            raise Mismatch(f"{expression}: LaTeX cell {row} is {value}, not {expected}")
    if pdflatex is None:
        return
    with open(os.path.join(directory, "map.tex"), "w", encoding="utf-8") as out:
        out.write(picture)
    with open(os.path.join(directory, "sheet.tex"), "w", encoding="utf-8") as out:
        out.write("\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n"
                  "\\input{map.tex}\n\\end{document}\n")
    result = subprocess.run([pdflatex, "-interaction=nonstopmode", "-halt-on-error", "sheet.tex"],
                            cwd=directory, capture_output=True)
    if result.returncode != 0 or not os.path.exists(os.path.join(directory, "sheet.pdf")):
        log = result.stdout.decode("utf-8", "replace")
        raise Mismatch(f"{expression}: pdflatex failed:\n{log[-2000:]}")
    os.remove(os.path.join(directory, "sheet.pdf"))


def main():
    cli = sys.argv[1]
    pdflatex = shutil.which("pdflatex")
    failures = 0
    with tempfile.TemporaryDirectory() as directory:
        for expression, extra, dont_cares in CASES:
            try:
                check_svg(cli, expression, extra, dont_cares)
                check_latex(cli, expression, extra, dont_cares, pdflatex, directory)
            except Mismatch as mismatch:
                print(f"FAIL {mismatch}")
                failures += 1
    if failures:
        return 1
    if pdflatex is None:
        print("pdflatex is not installed: the maps' LaTeX was read but not compiled")
        return 77
    print(f"{len(CASES)} maps read back as SVG and compiled as LaTeX")
    return 0


if __name__ == "__main__":
    sys.exit(main())

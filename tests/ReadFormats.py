#!/usr/bin/env python3
"""Reads every table format of analizator-cli back as its own readers would and checks that it
holds the text table's rows: a header of variables and expression parts, then per row the
combination's digits and the result split at ';' (or whole in every column)."""

import csv
import io
import json
import re
import subprocess
import sys

# (variables typed by hand or None, expression)
CASES = [
    (None, "ab+c;a^b"),
    # Every character some format must escape, Polish letters and a tab among the leftovers.
    (None, 'a ,"|&ą;b^%#_{}\\<>'),
    (None, "x~$ ł\tż;y"),
    # Backslashes next to separators, a pipe at a cell's end.
    (None, "c\\;\\b|"),
    # Polish letters in rows that hold nothing else to escape.
    (None, "ą+a;żółw*b"),
    (None, "a?b;a"),
    # More variables than expression parts: wider rows than the header suggests.
    (None, "abcd+e"),
    ("*a", "a*b"),
    ("#|,\\", "a"),
    ("ąb", "ą*b"),
    (None, ""),
    (None, "1+0;1"),
    (None, "~1"),
]

FORMATS = ["csv", "tsv", "markdown", "latex", "json"]


class Mismatch(Exception):
    pass


def call(arguments, timeout):
    """Runs the program: its arguments are UTF-8, as the command line takes them, whatever
    the locale's character set (Python would encode them in it)."""
    return subprocess.run([a.encode("utf-8") for a in arguments], capture_output=True,
                          timeout=timeout)


def run(program, variables, expression, fmt):
    arguments = [program]
    if variables is not None:
        arguments += ["--vars", variables]
    if fmt is not None:
        arguments += ["--format", fmt]
    # After "--" an expression that starts with '-' is no option.
    arguments += ["--", expression]
    done = call(arguments, 60)
    if done.returncode != 0 or done.stderr:
        raise Mismatch(f"status {done.returncode}, stderr {done.stderr!r}")
    try:
        return done.stdout.decode("utf-8")
    except UnicodeDecodeError as error:
        raise Mismatch(f"not UTF-8: {error}")


def expected_variables(variables, expression):
    if variables is not None:
        return list(variables)
    seen = []
    for c in expression:
        if c.isascii() and c.isalpha() and c not in seen:
            seen.append(c)
    return seen


def expected_table(program, variables, expression):
    names = expected_variables(variables, expression)
    parts = expression.split(";")
    text = run(program, variables, expression, None)
    if not text.endswith("\n"):
        raise Mismatch(f"text table does not end with a line end: {text[-40:]!r}")
    lines = text[:-1].split("\n")
    if len(lines) != 2 ** len(names):
        raise Mismatch(f"text table has {len(lines)} rows for {len(names)} variables")
    rows = []
    n = len(names)
    for line in lines:
        digits, mark, result = line[:n], line[n : n + 4], line[n + 4 :]
        if mark != " || " or any(d not in "01" for d in digits):
            raise Mismatch(f"text line not '<digits> || <result>': {line!r}")
        pieces = result.split(";")
        cells = pieces if len(pieces) == len(parts) else [result] * len(parts)
        rows.append(list(digits) + cells)
    return names + parts, rows


def check_line_ends(raw, end):
    if not raw.endswith(end):
        raise Mismatch(f"output does not end with {end!r}")
    if end == "\r\n":
        if raw.count("\n") != raw.count("\r\n") or raw.count("\r") != raw.count("\r\n"):
            raise Mismatch("a line ends otherwise than with CR LF")
    elif "\r" in raw:
        raise Mismatch("a CR in an output whose lines end with LF")


def read_csv(raw, columns):
    check_line_ends(raw, "\r\n")
    try:
        records = list(csv.reader(io.StringIO(raw, newline=""), strict=True))
    except csv.Error as error:
        raise Mismatch(f"not CSV: {error}")
    # A line with nothing on it is a record of one empty cell.
    records = [[""] if r == [] and columns == 1 else r for r in records]
    # Quoted exactly when a cell needs it.
    for line, record in zip(raw[:-2].split("\r\n"), records):
        again = ",".join(
            '"' + c.replace('"', '""') + '"' if re.search('[,"\r\n]', c) else c for c in record
        )
        if line != again:
            raise Mismatch(f"csv line {line!r} is not the minimal quoting of {record!r}")
    return records


def unescape(cell, escapes, what):
    out = []
    i = 0
    while i < len(cell):
        c = cell[i]
        if c == "\\":
            pair = cell[i : i + 2]
            if pair not in escapes:
                raise Mismatch(f"unknown {what} escape {pair!r} in {cell!r}")
            out.append(escapes[pair])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_tsv(raw, columns):
    check_line_ends(raw, "\n")
    escapes = {"\\t": "\t", "\\r": "\r", "\\n": "\n", "\\\\": "\\"}
    return [
        [unescape(c, escapes, "tsv") for c in line.split("\t")] for line in raw[:-1].split("\n")
    ]


def split_unescaped(body, separator):
    """Splits at `separator` where no backslash escapes it; keeps the escapes."""
    cells, current, i = [], [], 0
    while i < len(body):
        if body[i] == "\\":
            current.append(body[i : i + 2])
            i += 2
        elif body[i] == separator:
            cells.append("".join(current))
            current = []
            i += 1
        else:
            current.append(body[i])
            i += 1
    cells.append("".join(current))
    return cells


def strip_one_space(cell, left, right, line):
    if (left and not cell.startswith(" ")) or (right and not cell.endswith(" ")):
        raise Mismatch(f"cell {cell!r} not set off by spaces in {line!r}")
    return cell[1 if left else 0 : len(cell) - 1 if right else len(cell)]


def read_markdown(raw, columns):
    check_line_ends(raw, "\n")
    lines = raw[:-1].split("\n")
    rule = "|" + "---|" * columns
    if len(lines) < 2 or lines[1] != rule:
        raise Mismatch(f"second line is not {rule!r}: {lines[1:2]!r}")
    records = []
    for line in lines[:1] + lines[2:]:
        pieces = split_unescaped(line, "|")
        if len(pieces) < 2 or pieces[0] != "" or pieces[-1] != "":
            raise Mismatch(f"markdown row not within pipes: {line!r}")
        records.append(
            [
                unescape(strip_one_space(p, True, True, line), {"\\|": "|", "\\\\": "\\"}, "md")
                for p in pieces[1:-1]
            ]
        )
    return records


LATEX = {
    "\\#": "#",
    "\\$": "$",
    "\\%": "%",
    "\\&": "&",
    "\\_": "_",
    "\\{": "{",
    "\\}": "}",
    "\\textasciitilde{}": "~",
    "\\textasciicircum{}": "^",
    "\\textbackslash{}": "\\",
    "\\textless{}": "<",
    "\\textgreater{}": ">",
    "\\textbar{}": "|",
}
LATEX_TOKEN = re.compile(r"\\[a-z]+\{\}|\\.|.", re.S)


def unescape_latex(cell, line):
    out = []
    for token in LATEX_TOKEN.findall(cell):
        if token.startswith("\\"):
            if token not in LATEX:
                raise Mismatch(f"unknown LaTeX command {token!r} in {line!r}")
            out.append(LATEX[token])
        elif token in "#$%&~_^\\{}<>|":
            raise Mismatch(f"bare LaTeX special {token!r} in {line!r}")
        else:
            out.append(token)
    return "".join(out)


def read_latex(raw, variables, parts):
    check_line_ends(raw, "\n")
    lines = raw[:-1].split("\n")
    begin = "\\begin{tabular}{" + "c" * variables + "|" + "c" * parts + "}"
    if lines[0] != begin:
        raise Mismatch(f"first line {lines[0]!r} is not {begin!r}")
    if len(lines) < 4 or lines[2] != "\\hline" or lines[-1] != "\\end{tabular}":
        raise Mismatch(f"not begin, header, \\hline, rows, end: {lines[:3]!r} ... {lines[-1]!r}")
    records = []
    for line in lines[1:2] + lines[3:-1]:
        if not line.endswith(" \\\\"):
            raise Mismatch(f"LaTeX row does not end with ' \\\\': {line!r}")
        tokens = LATEX_TOKEN.findall(line[:-3])
        pieces, current = [], []
        for token in tokens:
            if token == "&":
                pieces.append("".join(current))
                current = []
            else:
                current.append(token)
        pieces.append("".join(current))
        last = len(pieces) - 1
        records.append(
            [
                unescape_latex(strip_one_space(p, i > 0, i < last, line), line)
                for i, p in enumerate(pieces)
            ]
        )
    return records


def read_json(raw, variables):
    try:
        table = json.loads(raw)
    except json.JSONDecodeError as error:
        raise Mismatch(f"not JSON: {error}; near {raw[max(0, error.pos - 30) : error.pos + 30]!r}")
    if not isinstance(table, dict) or sorted(table) != ["expressions", "rows", "variables"]:
        raise Mismatch(f"not one object of variables, expressions and rows: {raw[:80]!r}")
    for key in ("variables", "expressions"):
        if not isinstance(table[key], list) or not all(isinstance(s, str) for s in table[key]):
            raise Mismatch(f"{key} is not an array of strings")
    if len(table["variables"]) != variables:
        raise Mismatch(f"variables {table['variables']!r}, expected {variables} of them")
    rows = table["rows"]
    if not isinstance(rows, list) or not all(
        isinstance(r, list) and all(isinstance(s, str) for s in r) for r in rows
    ):
        raise Mismatch("rows is not an array of arrays of strings")
    return [table["variables"] + table["expressions"]] + rows


def read_back(raw, fmt, names, parts):
    columns = len(names) + len(parts)
    if fmt == "csv":
        return read_csv(raw, columns)
    if fmt == "tsv":
        return read_tsv(raw, columns)
    if fmt == "markdown":
        return read_markdown(raw, columns)
    if fmt == "latex":
        return read_latex(raw, len(names), len(parts))
    return read_json(raw, len(names))


def check(program, variables, expression, fmt):
    header, rows = expected_table(program, variables, expression)
    names = expected_variables(variables, expression)
    parts = expression.split(";")
    records = read_back(run(program, variables, expression, fmt), fmt, names, parts)
    if not records or records[0] != header:
        raise Mismatch(f"header {records[:1]!r}, expected {header!r}")
    if len(records) - 1 != len(rows):
        raise Mismatch(f"{len(records) - 1} rows, expected {len(rows)}")
    for number, (got, wanted) in enumerate(zip(records[1:], rows)):
        if got != wanted:
            raise Mismatch(f"row {number}: {got!r}, expected {wanted!r}")


def check_road(program, expression, digits):
    """The road of one row as JSON: every step's text follows from the one before, and the
    row is the table's own line."""
    raw = call([program, "--steps", digits, "--format", "json", expression], 60)
    if raw.returncode != 0:
        raise Mismatch(f"--steps status {raw.returncode}: {raw.stderr!r}")
    road = json.loads(raw.stdout.decode("utf-8"))
    if set(road) != {"row", "substituted", "steps", "result"}:
        raise Mismatch(f"road keys {sorted(road)}")
    text = road["substituted"]
    for step in road["steps"]:
        at = step["position"]
        if step["kind"] == "rule":
            if text[at:at + len(step["pattern"])] != step["pattern"]:
                raise Mismatch(f"pattern {step['pattern']!r} not at {at} in {text!r}")
            text = text[:at] + step["replacement"] + text[at + len(step["pattern"]):]
        elif step["kind"] == "group":
            inside = text[at + 1:at + step["length"] - 1]
            text = text[:at] + inside + text[at + step["length"]:]
        else:
            text = text[:at] + "?" + text[at + step["length"]:]
        if text != step["text"]:
            raise Mismatch(f"step {step!r} from {text!r}")
    table = call([program, expression], 60)
    lines = table.stdout.decode("utf-8").splitlines()
    row = next(line for line in lines if line.startswith(digits + " || "))
    if road["row"] != row or road["result"] != text or row != digits + " || " + text:
        raise Mismatch(f"road ends in {road['row']!r} / {text!r}, the table shows {row!r}")


def check_forms(program, variables, expression):
    """--forms as JSON: per expression column of the table, its minterms and maxterms split
    the rows, and every form, typed back over the same variables, gives that column."""
    names, rows = expected_table(program, variables, expression)
    n = len(expected_variables(variables, expression))
    listed = "".join(names[:n])
    raw = call([program, "--forms", "--format", "json", "--vars", listed, "--", expression], 120)
    if raw.returncode != 0:
        raise Mismatch(f"--forms status {raw.returncode}: {raw.stderr!r}")
    report = json.loads(raw.stdout.decode("utf-8"))
    if report["variables"] != names[:n] or len(report["expressions"]) != len(names) - n:
        raise Mismatch(f"--forms heads {report['variables']} / {len(report['expressions'])}")
    for part, forms in enumerate(report["expressions"]):
        column = [row[n + part] for row in rows]
        if forms["expression"] != names[n + part]:
            raise Mismatch(f"expression {forms['expression']!r}, table {names[n + part]!r}")
        if any(value not in ("0", "1") for value in column):
            if forms.get("forms", 0) is not None or not forms.get("reason"):
                raise Mismatch(f"{forms['expression']!r} has values {set(column)} but forms")
            continue
        ones = [r for r, value in enumerate(column) if value == "1"]
        zeros = [r for r, value in enumerate(column) if value == "0"]
        if forms["minterms"] != ones or forms["maxterms"] != zeros:
            raise Mismatch(f"{forms['expression']!r}: minterms {forms['minterms']}")
        for key in ("proven", "proven_product"):
            if not isinstance(forms[key], bool):
                raise Mismatch(f"{key} is {forms[key]!r}")
        for key in ("sum", "product", "minimal", "minimal_product"):
            back = [row[n] for row in expected_table(program, listed, forms[key])[1]]
            if back != column:
                raise Mismatch(f"{key} {forms[key]!r} typed back gives {back}, not {column}")


def check_minterms(program, variables, minterms, dont_cares):
    """--forms of a column given by row numbers, as JSON: the rows split as asked, and every
    form, typed back over the same variables, gives 1 on the minterms and 0 on the rest but
    the don't-cares, which the canonical forms leave out."""
    raw = call([program, "--forms", "--format", "json", "--vars", variables, "--minterms",
                minterms, "--dont-cares", dont_cares], 120)
    if raw.returncode != 0:
        raise Mismatch(f"--forms status {raw.returncode}: {raw.stderr!r}")
    forms = json.loads(raw.stdout.decode("utf-8"))["expressions"][0]
    def rows_of(text):
        rows = set()
        for piece in filter(None, text.split(",")):
            first, _, last = piece.partition("-")
            rows.update(range(int(first), int(last or first) + 1))
        return rows
    ones, free = rows_of(minterms), rows_of(dont_cares)
    size = 2 ** len(variables)
    if (forms["minterms"] != sorted(ones - free) or forms["dont_cares"] != sorted(free)
            or forms["maxterms"] != sorted(set(range(size)) - ones - free)):
        raise Mismatch(f"rows {forms['minterms']} / {forms['maxterms']} / {forms['dont_cares']}")
    for key in ("sum", "product", "minimal", "minimal_product"):
        back = [row[len(variables)] for row in expected_table(program, variables, forms[key])[1]]
        for row, value in enumerate(back):
            if row not in free and value != ("1" if row in ones else "0"):
                raise Mismatch(f"{key} {forms[key]!r} typed back gives {value} in row {row}")
    if forms["proven"] is not True or forms["proven_product"] is not True:
        raise Mismatch(f"not proven: {forms['proven']}, {forms['proven_product']}")


def check_explain(program, variables, expression, dont_cares):
    """--explain as JSON: one object whose every step has a kind and a line, and whose
    form, for the sum and for the product, typed back over the same variables gives the
    column on every row that is not a don't-care, as its cover does row by row."""
    raw = call([program, "--explain", "--format", "json", "--vars", variables, "--dont-cares",
                dont_cares, "--", expression], 120)
    if raw.returncode != 0:
        raise Mismatch(f"--explain status {raw.returncode}: {raw.stderr!r}")
    report = json.loads(raw.stdout.decode("utf-8"))
    column = [row[len(variables)] for row in expected_table(program, variables, expression)[1]]
    free = {int(row) for row in dont_cares.split(",")}
    for key, value in (("sum", "1"), ("product", "0")):
        explained = report["expressions"][0][key]
        if explained["minimal"] is not True:
            raise Mismatch(f"{key} not minimal")
        for step in explained["steps"]:
            if not isinstance(step["kind"], str) or not step["text"]:
                raise Mismatch(f"{key} step {step!r}")
        form = [step for step in explained["steps"] if step["kind"] == "form"][-1]["form"]
        back = [row[len(variables)] for row in expected_table(program, variables, form)[1]]
        for row, digit in enumerate(column):
            held = any(all(c == "-" or c == str((row >> i) & 1) for i, c in enumerate(cube))
                       for cube in explained["cover"])
            if row not in free and (back[row] != digit or held != (digit == value)):
                raise Mismatch(f"{key} {form!r} gives {back[row]} in row {row}, not {digit}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: ReadFormats.py ANALIZATOR-CLI")
    program = sys.argv[1]
    # Each check with what names it in a failure; the first failure ends the run.
    checks = []
    for variables, expression in CASES:
        for fmt in FORMATS:
            where = f"--format {fmt}" + (f" --vars {variables!r}" if variables else "")
            checks.append((f"{where} {expression!r}", check, (program, variables, expression, fmt)))
    for expression, digits in [("~~a>b", "00"), ("(a?)+b;a", "10"), ("(a+b)(c^d)+~(e>f)", "101101"),
                               ("(a))(b", "01"), ("ą ,\"|&;a^b", "11")]:
        checks.append((f"--steps {digits} {expression!r}", check_road, (program, expression, digits)))
    for variables, expression in [(None, "ab+~ac+bc"), (None, "a>b;a=b;a^b"), ("abc", "(a;b)c"),
                                  ("a", "a*b;a"), (None, "(a+b)(c^d)+~(e>f)"), ("", "1;0"),
                                  (None, "~~a;a?b"), ("dcba", "a(b+c)+~d")]:
        checks.append((f"--forms {expression!r}", check_forms, (program, variables, expression)))
    # A textbook's example, a seven-segment display's top segment (10 to 15 never come), and
    # a column of 7 variables with don't-cares between its minterms (a row given as both is
    # refused).
    for variables, minterms, dont_cares in [("dcba", "1,3,7,11,15", "0,2,5"),
                                            ("dcba", "0,2,3,5-9", "10-15"),
                                            ("abcdefg", "3,5-40,77,90-99,101,127", "0-2,41,100,120-126")]:
        checks.append((f"--minterms {minterms!r} --dont-cares {dont_cares!r}", check_minterms,
                       (program, variables, minterms, dont_cares)))
    for variables, expression, dont_cares in [("abcd", "ab+~cd+a^c", "3,12"),
                                              ("abcdefg", "(a+b)(c^d)+~(e>f)g", "0,1,127")]:
        checks.append((f"--explain {expression!r}", check_explain,
                       (program, variables, expression, dont_cares)))
    for passed, (name, function, arguments) in enumerate(checks):
        try:
            function(*arguments)
        except (Mismatch, subprocess.TimeoutExpired, StopIteration, KeyError) as error:
            print(f"FAIL {name}: {error}", file=sys.stderr)
            print(f"{passed} passed, 1 failed")
            sys.exit(1)
    print(f"{len(checks)} passed, 0 failed")


if __name__ == "__main__":
    main()

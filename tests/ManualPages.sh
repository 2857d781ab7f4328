#!/usr/bin/env bash
# Reads each manual page through man as a person does, in a UTF-8 locale and in the POSIX
# locale of a fresh system (whose output is ASCII): the UTF-8 reading keeps the Polish
# letters, and every word that holds one is there in the POSIX reading too, with its plain
# letters, none dropped; neither reading gives a warning.
# Usage: ManualPages.sh PAGE.1...
set -euo pipefail
command -v man >/dev/null || { echo "man is not installed"; exit 77; }
warnings=$(mktemp)
trap 'rm -f "$warnings"' EXIT
status=0
for page in "$@"; do
    utf8=$(env -u LANGUAGE LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>"$warnings") || true
    posix=$(env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE MANWIDTH=80 man -l "$page" 2>>"$warnings") ||
        true
    if [[ -s $warnings ]]; then
        echo "$page: man warned:"
        cat "$warnings"
        status=1
    fi
    # The words with Polish letters, as the UTF-8 reading shows them.
    mapfile -t words < <(LC_ALL=C.UTF-8 grep -o '[[:alpha:]]*[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ][[:alpha:]]*' <<<"$utf8" | sort -u)
    if ((${#words[@]} == 0)); then
        echo "$page: no word with a Polish letter in the UTF-8 reading"
        status=1
    fi
    for word in "${words[@]}"; do
        plain=$(LC_ALL=C.UTF-8 sed 'y/ąćęłńóśźżĄĆĘŁŃÓŚŹŻ/acelnoszzACELNOSZZ/' <<<"$word")
        if ! grep -qF -- "$plain" <<<"$posix"; then
            echo "$page: \"$word\" is not \"$plain\" in the POSIX locale; the nearest lines there:"
            grep -iF -- "${plain:0:3}" <<<"$posix" | head -3
            status=1
        fi
    done
    echo "$page: words with Polish letters, read in both locales: ${#words[@]}"
done
exit $status

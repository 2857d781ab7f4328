/*
 * Turns the command line into a TOptions, or into a fault message in Polish, and holds the help
 * text. ParseOptions walks the arguments once, storing values and refusing repeats, then checks
 * what depends on several options together, since they may come in either order. ModeConflict is a
 * second check, on finished options: it finds modes and formats that cannot go together, and
 * ParseOptions does not call it. It relies on what ParseOptions derives, such as Forms being set
 * by --minterms and FormsOption naming the option to blame.
 */
#include "cli/Options.h"

#include "analysis/RowRoad.h"
#include "analysis/Wording.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Analizator;

namespace {

// The help text, with the road's bound of --steps where it names it.
std::string MakeUsage(const TRoadBudget& budget) {
    // Adjacent literals are joined with nothing between them, so each line needs its own newline
    // and its own padding to keep the columns. The two numbers come from the budget, so the help
    // follows when the budget changes. The shift by 20 turns bytes into whole megabytes of 1048576
    // bytes, rounding down: 3145728 bytes print as 3.
    return "Użycie: analizator-cli [--vars LISTA] [--format FORMAT] [--output PLIK | -o PLIK]\n"
           "                       [--steps CYFRY [--steps-all]] WYRAŻENIE\n"
           "       analizator-cli [--vars LISTA] [--format FORMAT] [--output PLIK | -o PLIK]\n"
           "                       --forms[=LISTA] [--dont-cares WIERSZE]\n"
           "                       [--dont-cares-where WYRAŻENIE] WYRAŻENIE\n"
           "       analizator-cli --vars LISTA --minterms WIERSZE [--forms=LISTA]\n"
           "                       [--dont-cares WIERSZE] [--dont-cares-where WYRAŻENIE]\n"
           "                       [--format FORMAT] [--output PLIK | -o PLIK]\n"
           "       analizator-cli [--vars LISTA] [--format FORMAT] [--output PLIK | -o PLIK]\n"
           "                       --compare [--dont-cares WIERSZE]\n"
           "                       [--dont-cares-where WYRAŻENIE] WYRAŻENIE\n"
           "       analizator-cli [--vars LISTA] [--output PLIK | -o PLIK] --karnaugh svg|latex\n"
           "                       [--groups ones|zeros] [--dont-cares WIERSZE]\n"
           "                       [--dont-cares-where WYRAŻENIE] WYRAŻENIE | --minterms WIERSZE\n"
           "       analizator-cli --pla PLIK [--forms[=LISTA]] [--format FORMAT]\n"
           "                       [--output PLIK | -o PLIK]\n"
           "                       --explain [--dont-cares WIERSZE]\n"
           "                       [--dont-cares-where WYRAŻENIE] WYRAŻENIE\n"
           "       analizator-cli --vars LISTA --minterms WIERSZE --explain\n"
           "                       [--dont-cares WIERSZE] [--dont-cares-where WYRAŻENIE]\n"
           "                       [--format FORMAT] [--output PLIK | -o PLIK]\n"
           "       analizator-cli --help\n"
           "Wypisuje tablicę prawdy wyrażenia logicznego: jeden wiersz na każdą kombinację\n"
           "wartości zmiennych (pierwsza zmienna zmienia się najszybciej), cyfry, \" || \" i "
           "wynik.\n"
           "\n"
           "  WYRAŻENIE        wyrażenie do analizy; \"-\" czyta je ze standardowego wejścia\n"
           "                   (jeden wiersz)\n"
           "  --vars LISTA     zmienne wpisane ręcznie, po jednym znaku na zmienną; bez tej opcji\n"
           "                   zmiennymi są litery wyrażenia w kolejności wystąpienia\n"
           "  --format FORMAT  text (wiersze jak w oknie, domyślnie), csv, tsv, markdown, latex\n"
           "                   lub json: tabela z wierszem nagłówka, kolumna na każdą zmienną\n"
           "                   i na każde wyrażenie rozdzielone \";\"; pla: plik PLA, każdy "
           "wiersz\n"
           "  --output PLIK, -o PLIK\n"
           "                   zapisuje tabelę do pliku: najpierw obok niego, a na jego miejsce\n"
           "                   dopiero gdy jest cała; po błędzie lub przerwaniu plik zostaje bez\n"
           "                   zmian\n"
           "  --steps CYFRY    zamiast tablicy wypisuje drogę jednego wiersza (CYFRY: jego\n"
           "                   kombinacja, po cyfrze 0 lub 1 na zmienną): tekst po podstawieniu,\n"
           "                   każde przepisanie w kolejności, w jakiej stosują je reguły, i na\n"
           "                   końcu wiersz tablicy; z --format json jako jeden obiekt; najwyżej\n"
           "                   " +
           std::to_string(budget.Steps) + " kroków lub " + std::to_string(budget.TextBytes >> 20) +
           " MB; gdy droga jest dłuższa, ostatni wiersz mówi,\n"
           "                   ile z niej pokazano\n"
           "  --steps-all      z --steps wypisuje całą drogę, jeśli zmieści się w wolnym miejscu\n"
           "                   systemu plików, do którego trafia; jeśli nie, odmawia, zanim\n"
           "                   cokolwiek zapisze\n"
           "  --forms          zamiast tablicy wypisuje dla każdego wyrażenia rozdzielonego \";\"\n"
           "                   jego mintermy i makstermy (numery wierszy od 0), kanoniczną postać\n"
           "                   alternatywną i koniunkcyjną oraz postać minimalną, każdą w swoim\n"
           "                   wierszu, a także minimalną postać koniunkcyjną; z --format json "
           "jako\n"
           "                   jeden obiekt; najwyżej 20 zmiennych; --forms=LISTA wypisuje tylko\n"
           "                   wymienione: minterms, maxterms, sum, product, minimal,\n"
           "                   minimal-product, shared, a także (tylko wymienione) proof i\n"
           "                   proof-product: dowód minimalności (wiersze, z których żadnych\n"
           "                   dwóch nie obejmuje jeden implikant prosty, albo przeszukanie),\n"
           "                   all-minimal i all-minimal-product: wszystkie postaci minimalne,\n"
           "                   ile ich jest i do 16 z nich (najwyżej 10 zmiennych); dla dwóch lub\n"
           "                   więcej wyrażeń na końcu minimalna wspólna postać alternatywna\n"
           "                   (shared): najmniej różnych iloczynów dla wszystkich wyrażeń razem,\n"
           "                   potem najmniej literałów, i suma każdego wyrażenia z tych\n"
           "                   iloczynów; najwyżej 64 wyrażenia\n"
           "  --minterms WIERSZE\n"
           "                   postaci (lub siatka) kolumny zamiast wyrażenia: 1 w wierszach\n"
           "                   o tych numerach (np. 1,3,5,7-9; numery jak w tablicy, od 0),\n"
           "                   0 w pozostałych; wymaga --vars\n"
           "  --dont-cares WIERSZE\n"
           "                   wiersze obojętne: postaci minimalne biorą je jako 0 lub 1, jak im\n"
           "                   wygodniej, kanoniczne je pomijają; żaden z nich nie może być\n"
           "                   zarazem wierszem z --minterms; także dla --compare i --karnaugh\n"
           "  --dont-cares-where WYRAŻENIE\n"
           "                   obojętne są wiersze, w których to wyrażenie daje 1\n"
           "  --compare        zamiast tablicy mówi o każdym wyrażeniu rozdzielonym \";\" po\n"
           "                   pierwszym, czy jest równoważne pierwszemu, a jeśli nie, w których\n"
           "                   wierszach się różni (wiersze obojętne się nie liczą); gdy jest\n"
           "                   równoważne i jest sumą iloczynów lub iloczynem sum, także czy jest\n"
           "                   minimalne; z --format json jako jeden obiekt\n"
           "  --karnaugh svg|latex\n"
           "                   zamiast tablicy zapisuje siatkę Karnaugha wyrażenia (2 do 6\n"
           "                   zmiennych, jedno wyrażenie) lub kolumny --minterms z grupami\n"
           "                   postaci minimalnej: jako obraz SVG albo rysunek LaTeX (TikZ)\n"
           "  --groups ones|zeros\n"
           "                   z --karnaugh: grupy jedynek postaci alternatywnej (domyślnie) albo\n"
           "                   zer postaci koniunkcyjnej\n"
           "  --pla PLIK       tablica z pliku PLA zamiast wyrażenia (\"-\" czyta standardowe\n"
           "                   wejście): kolumna na każde wyjście (1, 0 lub - dla wiersza\n"
           "                   obojętnego) nad wejściami jako zmiennymi; nazwy z .ilb, gdy są\n"
           "                   pojedynczymi literami, inaczej a, b, c...; z --forms postaci\n"
           "                   każdego wyjścia z jego wierszami obojętnymi; najwyżej 20 wejść\n"
           "                   i 64 wyjścia; --format pla zapisuje tablicę jako plik PLA\n"
           "                   (.type fr, każdy wiersz), z --forms=shared wspólne\n"
           "                   iloczyny (.type f)\n"
           "  --explain        zamiast tablicy wypisuje krok po kroku, jak metoda\n"
           "                   Quine’a–McCluskeya znajduje minimalną postać alternatywną i\n"
           "                   koniunkcyjną: grupy, łączenia, implikanty proste, tablicę\n"
           "                   pokrycia, implikanty zasadnicze, dominacje i wybór w rdzeniu;\n"
           "                   z --minterms dla tej kolumny, z wierszami obojętnymi jak postaci;\n"
           "                   z --format json jako jeden obiekt; od 2 do 8 zmiennych, najwyżej\n"
           "                   64 pozycje każdej listy i 16 wyrażeń\n"
           "  --help           wyświetla ten opis\n"
           "\n"
           "Każdą opcję podaje się najwyżej raz.\n"
           "Operatory: ~ NOT, * (lub bezpośrednio) AND, + OR, ^ XOR, > implikacja, = XNOR,\n"
           "; ogranicznik wyrażeń, nawiasy ( ) grupują.\n"
           "Kod wyjścia: 0 tablica, 1 błąd w wyrażeniu, 2 złe wywołanie, znak spoza\n"
           "Windows-1250 lub znak końca wiersza w wyrażeniu, postaci dla zbyt dużej tablicy,\n"
           "porównanie jednego wyrażenia, siatka, której nie da się narysować,\n"
           "plik PLA nieczytelny lub błędny,\n"
           "3 błąd zapisu (także droga --steps-all, która się nie zmieści), 4 brak pamięci.\n"
           "Gdy odbiorca wyjścia się zamknie, program kończy się sygnałem SIGPIPE.\n";
}

// The forms by the names --forms=LIST takes.
constexpr std::pair<std::string_view, bool TFormsWanted::*> FormNames[] = {
    {"minterms", &TFormsWanted::Minterms},
    {"maxterms", &TFormsWanted::Maxterms},
    {"sum", &TFormsWanted::Sum},
    {"product", &TFormsWanted::Product},
    {"minimal", &TFormsWanted::Minimal},
    {"minimal-product", &TFormsWanted::MinimalProduct},
    {"proof", &TFormsWanted::Proof},
    {"proof-product", &TFormsWanted::ProofProduct},
    {"all-minimal", &TFormsWanted::AllMinimal},
    {"all-minimal-product", &TFormsWanted::AllMinimalProduct},
};

// Reads --forms=LIST: the names of the forms to print, separated by commas. False on a name
// it does not know.
bool ParseWantedForms(std::string_view list, TFormsWanted& wanted, bool& shared,
                      std::string& unknown) {
    // The list is the whole choice: what `wanted` and `shared` held before is dropped, not added
    // to.
    wanted = {false, false, false, false, false, false};
    shared = false;
    std::size_t start = 0;
    // With `<=` an empty piece at the end is still looked at, so an empty list or a trailing comma
    // is refused as an unknown name. For "sum,proof" (9 characters) the first piece is 0 to 3 and
    // start becomes 4; no comma follows, so the end is 9, the name is "proof", and start becomes
    // 10, which ends the loop.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, end - start);
        // Kept out of FormNames because it is no member of TFormsWanted: it has a flag of its own,
        // passed by reference.
        if (name == "shared") {
            shared = true;
            start = end + 1;
            continue;
        }
        auto form = std::find_if(std::begin(FormNames), std::end(FormNames),
                                 [name](const auto& entry) { return entry.first == name; });
        // The name must match whole, without trimming, so a space after a comma makes it unknown.
        // Names read before this one stay set in `wanted`; the caller ends with a fault and does
        // not use them.
        if (form == std::end(FormNames)) {
            unknown = std::string(name);
            return false;
        }
        // Naming a form twice only sets the same flag again, so duplicates in the list do no harm.
        wanted.*(form->second) = true;
        start = end + 1;
    }
    return true;
}

// The options whose value is a text kept as given, and what a call that leaves it out is
// told.
struct TTextOption {
    // The name with its dashes: what an argument is matched against, and the key under which a
    // repeat is noticed.
    std::string_view Name;
    // A pointer to the member of TOptions that takes the text, so that one branch of ParseOptions
    // serves the whole table.
    std::optional<std::string> TOptions::*Value;
    // Used only when the option is the last argument and has no '='. With "--vars=" the value is
    // present but empty, and this message is not given.
    std::string_view Missing;
};
// The texts are stored unchecked; those with a fixed set of values, --karnaugh and --groups, are
// checked in ParseOptions after the loop. The order of the entries does not matter, since a name
// is matched whole.
constexpr TTextOption TextOptions[] = {
    {"--vars", &TOptions::Variables, "opcja --vars wymaga listy zmiennych"},
    {"--steps", &TOptions::Steps, "opcja --steps wymaga cyfr kombinacji"},
    {"--minterms", &TOptions::Minterms, "opcja --minterms wymaga numerów wierszy"},
    {"--dont-cares-where", &TOptions::DontCaresWhere, "opcja --dont-cares-where wymaga wyrażenia"},
    {"--dont-cares", &TOptions::DontCares, "opcja --dont-cares wymaga numerów wierszy"},
    {"--karnaugh", &TOptions::Karnaugh, "opcja --karnaugh wymaga formatu: svg lub latex"},
    {"--groups", &TOptions::Groups, "opcja --groups wymaga grup: ones lub zeros"},
    {"--pla", &TOptions::Pla, "opcja --pla wymaga nazwy pliku (lub -)"},
};

} // namespace

std::string UsageText() {
    // The default budget supplies the numbers that the help prints for --steps.
    return MakeUsage(TRoadBudget{});
}

// The first element of `arguments` is skipped as the program's name. The first fault met ends the
// parsing, so of several only one is reported. The checks after the loop run in an order that
// matters: --pla and --minterms fill in Expression and --minterms may set Forms, and the later
// checks read both.
TParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
    TParsedOptions parsed;
    TOptions& options = parsed.Options;
    // Moves the result out, so each call must be returned at once: `parsed`, and `options` that
    // refers into it, are not to be read afterwards. Messages quoting an option are safe to build
    // in the call, since the argument is complete before the move.
    auto fault = [&parsed](std::string message) {
        parsed.End = TParseEnd::Error;
        parsed.Error = std::move(message);
        return std::move(parsed);
    };
    // Set by a bare "--". From then on no argument is taken for an option, so an expression may
    // begin with a dash.
    bool optionsEnded = false;
    // An option's value: the next argument, or what follows "=".
    auto value = [&](std::size_t& i, std::string_view name) -> std::optional<std::string> {
        std::string_view argument = arguments[i];
        // The form with '=' wins and leaves `i` alone. "--vars=abc" has 6 characters of name, so
        // the value starts at 7 and is "abc"; "--vars=" gives an empty text, which is different
        // from no value.
        if (argument.size() > name.size() && argument[name.size()] == '=') {
            return std::string(argument.substr(name.size() + 1));
        }
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        // Advances the caller's `i`, so the loop does not read the value again as an argument. The
        // next argument is taken whatever it looks like: after --vars even "--forms" becomes the
        // list of variables.
        return arguments[++i];
    };
    auto named = [&](std::string_view argument, std::string_view name) {
        // The character after the name must be '=', so a longer option sharing the beginning does
        // not match: "--steps-all" has '-' where "--steps" would need '='. After "--" nothing
        // matches.
        return !optionsEnded &&
               (argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                                     argument[name.size()] == '='));
    };
    // Each option by the name its entry in the help has, with the spelling it was first
    // given in: a second value would silently take the first one's place.
    std::vector<std::pair<std::string_view, std::string_view>> given;
    // Records the option when it is new and returns an empty text; otherwise returns the message
    // to fail with. `given` keeps views, not copies, so callers must pass names that outlive the
    // parsing, as the literals and the TextOptions entries do, not pieces of a temporary string.
    auto repeated = [&](std::string_view option, std::string_view spelling) {
        auto first = std::find_if(given.begin(), given.end(),
                                  [option](const auto& entry) { return entry.first == option; });
        if (first == given.end()) {
            given.emplace_back(option, spelling);
            return std::string();
        }
        std::string message = "opcję " + std::string(spelling) + " podano więcej niż raz";
        // Only --output has two spellings. For "--output x -o y" the message adds that --output
        // and -o are the same option, as the user would otherwise look in vain for a second -o.
        if (first->second != spelling) {
            message += " (" + std::string(first->second) + " i " + std::string(spelling) +
                       " to ta sama opcja)";
        }
        return message;
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        // Help ends the parsing at once: arguments after it are not looked at, and the checks
        // below the loop are skipped. A fault in an earlier argument has already returned, and a
        // "--help" taken as another option's value does not get here.
        if (!optionsEnded && argument == "--help") {
            parsed.End = TParseEnd::Help;
            return parsed;
        }
        // A name counts whole, alone or before '=': --dont-cares never takes --dont-cares-where.
        auto text =
            std::find_if(std::begin(TextOptions), std::end(TextOptions),
                         [&](const TTextOption& option) { return named(argument, option.Name); });
        if (text != std::end(TextOptions)) {
            // Asked before the value is read, so a repeat cannot overwrite the first value.
            if (std::string again = repeated(text->Name, text->Name); !again.empty()) {
                return fault(std::move(again));
            }
            std::optional<std::string>& field = options.*(text->Value);
            field = value(i, text->Name);
            if (!field) {
                return fault(std::string(text->Missing));
            }
            // FormsOption keeps whichever of --minterms and --forms came first, for later messages
            // to name an option that the user did type. Comparing the member pointers picks out
            // the --minterms entry of the table.
            if (text->Value == &TOptions::Minterms && options.FormsOption.empty()) {
                options.FormsOption = "--minterms";
            }
        } else if (!optionsEnded && argument == "--") {
            // Only the first "--" is a separator. A second one meets optionsEnded already set and
            // falls through to be the expression.
            optionsEnded = true;
        } else if (named(argument, "--format")) {
            if (std::string again = repeated("--format", "--format"); !again.empty()) {
                return fault(std::move(again));
            }
            std::optional<std::string> name = value(i, "--format");
            if (!name) {
                return fault("opcja --format wymaga nazwy formatu");
            }
            // Pla is a flag of its own and leaves Format as it was, so the checks on Format in
            // ModeConflict do not see it; PlaFormat has to be tested separately.
            if (*name == "pla") {
                options.PlaFormat = true;
            } else if (!ParseTableFormat(*name, options.Format)) {
                return fault("nieznany format „" + EscapeForMessage(*name) +
                             "”; dostępne: " + TableFormatNames() + ", pla");
            }
        } else if (!optionsEnded && (argument == "--forms" || argument.starts_with("--forms="))) {
            // The list is accepted only after '=', unlike the values of other options: in "--forms
            // sum" the word "sum" is the expression, because a bare --forms is complete in itself.
            if (std::string again = repeated("--forms", "--forms"); !again.empty()) {
                return fault(std::move(again));
            }
            options.Forms = true;
            if (options.FormsOption.empty()) {
                options.FormsOption = "--forms";
            }
            std::string unknown;
            // Without a list, Wanted and Shared keep their defaults. The 8 is the length of
            // "--forms=", so "--forms=sum" passes on "sum".
            if (argument != "--forms" &&
                !ParseWantedForms(argument.substr(8), options.Wanted, options.Shared, unknown)) {
                return fault("nieznana postać „" + EscapeForMessage(unknown) +
                             "” w --forms; dostępne: minterms, maxterms, sum, product, "
                             "minimal, minimal-product, shared, proof, proof-product, "
                             "all-minimal, all-minimal-product");
            }
        } else if (!optionsEnded && argument == "--compare") {
            if (std::string again = repeated("--compare", "--compare"); !again.empty()) {
                return fault(std::move(again));
            }
            options.Compare = true;
        } else if (!optionsEnded && argument == "--explain") {
            if (std::string again = repeated("--explain", "--explain"); !again.empty()) {
                return fault(std::move(again));
            }
            options.Explain = true;
        } else if (!optionsEnded && argument == "--steps-all") {
            if (std::string again = repeated("--steps-all", "--steps-all"); !again.empty()) {
                return fault(std::move(again));
            }
            options.StepsAll = true;
        } else if (named(argument, "--output") || (!optionsEnded && argument == "-o")) {
            // Both spellings count as --output for repeats, and the one typed is kept for the
            // messages. For -o the value can only be the next argument, as "-o=x" is not matched
            // and ends as an unknown option.
            const std::string_view spelling = argument == "-o" ? "-o" : "--output";
            if (std::string again = repeated("--output", spelling); !again.empty()) {
                return fault(std::move(again));
            }
            options.OutputPath = value(i, spelling);
            // An empty name is refused along with a missing one, so "--output=" is a fault, while
            // the table's options accept an empty text.
            if (!options.OutputPath || options.OutputPath->empty()) {
                return fault("opcja " + std::string(spelling) + " wymaga nazwy pliku");
            }
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Must come after all known options. A lone "-" has size 1 and passes on to be the
            // expression, which the help defines as reading standard input.
            return fault("nieznana opcja " + EscapeForMessage(argument));
        } else if (options.Expression) {
            // Tests that an expression was given, not that it has characters: a second one is
            // refused even when the first was an empty argument.
            return fault("podano więcej niż jedno wyrażenie");
        } else {
            options.Expression = std::string(argument);
        }
    }
    // WriteKarnaugh tells only svg from the rest, so a wrong format has to be stopped here.
    if (options.Karnaugh && *options.Karnaugh != "svg" && *options.Karnaugh != "latex") {
        return fault("nieznany format siatki „" + EscapeForMessage(*options.Karnaugh) +
                     "”; dostępne: svg, latex");
    }
    if (options.Groups) {
        if (*options.Groups != "ones" && *options.Groups != "zeros") {
            return fault("nieznane grupy „" + EscapeForMessage(*options.Groups) +
                         "” w --groups; dostępne: ones, zeros");
        }
        if (!options.Karnaugh) {
            return fault("opcja --groups działa tylko z --karnaugh");
        }
        // Stays at its default when --groups is not given; this is the flag WriteKarnaugh reads,
        // not the text.
        options.KarnaughZeros = *options.Groups == "zeros";
    }
    if (options.Pla) {
        if (options.Expression) {
            return fault("--pla podaje tablicę zamiast wyrażenia; podano oba");
        }
        // Of several excluded options the first in this list is named, whatever their order on the
        // command line. As --minterms is among them, the block for it below is never entered
        // together with --pla.
        for (const auto& [given, name] :
             {std::pair{options.Variables.has_value(), "--vars"},
              std::pair{options.Minterms.has_value(), "--minterms"},
              std::pair{options.DontCares.has_value(), "--dont-cares"},
              std::pair{options.DontCaresWhere.has_value(), "--dont-cares-where"}}) {
            if (given) {
                return fault(std::string("--pla i ") + name +
                             " wykluczają się: zmienne, mintermy i wiersze obojętne daje plik");
            }
        }
        // An empty expression stands in, so that the check for a missing one at the end passes. It
        // must be set only after the test for a given expression above, which it would otherwise
        // trip.
        options.Expression = std::string();
    }
    if (options.Minterms) {
        if (options.Compare) {
            return fault("--compare porównuje wyrażenia rozdzielone „;”, a --minterms podaje "
                         "kolumnę bez wyrażenia");
        }
        if (options.Expression) {
            return fault("--minterms podaje kolumnę zamiast wyrażenia; podano oba");
        }
        if (!options.Variables) {
            return fault("opcja --minterms wymaga listy zmiennych (--vars)");
        }
        // With --karnaugh the column is the map's.
        options.Forms = options.Forms || !options.Karnaugh;
        // Stands in for the expression as with --pla, and again only after the test that none was
        // given.
        options.Expression = std::string();
    }
    // Looks for --forms as typed rather than at options.Forms, because --minterms sets that flag
    // too, and --minterms with --explain is allowed.
    if (options.Explain && std::any_of(given.begin(), given.end(), [](const auto& entry) {
            return entry.first == "--forms";
        })) {
        return fault("--forms i --explain wykluczają się");
    }
    // Has to follow the --minterms block: a column given by --minterms alone has Forms set there,
    // and its don't-cares would be refused if this ran earlier.
    if ((options.DontCares || options.DontCaresWhere) && !options.Forms && !options.Compare &&
        !options.Karnaugh && !options.Explain) {
        return fault("wiersze obojętne (--dont-cares, --dont-cares-where) są tylko dla "
                     "postaci (--forms, --minterms), kroków metody (--explain), porównania "
                     "(--compare) i siatki (--karnaugh)");
    }
    if (options.StepsAll && !options.Steps) {
        return fault("opcja --steps-all działa tylko z --steps");
    }
    // An empty expression passes here; only the absence of one is a fault.
    if (!options.Expression) {
        return fault("brak wyrażenia");
    }
    return parsed;
}

// Returns the message for the first conflict found, or an empty text when the options go together.
// The order of the checks decides which message the user gets when several apply, and later checks
// count on earlier ones having returned, so moving one may change the wording or let a null name
// through.
std::string ModeConflict(const TOptions& options) {
    // A PLA file is read as a table of outputs, and written as one: neither a road, a
    // comparison nor a map.
    const char* notWithPla = options.Steps      ? "--steps"
                             : options.Compare  ? "--compare"
                             : options.Karnaugh ? "--karnaugh"
                             : options.Explain  ? "--explain"
                                                : nullptr;
    // Forms are not in the list above, since --pla with --forms is a valid pair: it prints the
    // forms of the file's outputs.
    if (options.Pla && notWithPla != nullptr) {
        return std::string("--pla i ") + notWithPla + " wykluczają się";
    }
    // A file's shared cover alone can be written back as PLA.
    const bool sharedCover = options.Pla && options.Forms && options.Shared &&
                             !options.Wanted.Minterms && !options.Wanted.Maxterms &&
                             !options.Wanted.Sum && !options.Wanted.Product &&
                             !options.Wanted.Minimal && !options.Wanted.MinimalProduct &&
                             !options.Wanted.Proof && !options.Wanted.ProofProduct &&
                             !options.Wanted.AllMinimal && !options.Wanted.AllMinimalProduct;
    // So "--pla f --forms=shared --format pla" passes, while "--forms=shared,sum" in its place is
    // refused. Where Forms is false the condition holds only with notWithPla set, so the message
    // below never builds a string from a null pointer.
    if (options.PlaFormat && !sharedCover && (options.Forms || notWithPla != nullptr)) {
        return std::string(options.Forms ? options.FormsOption : notWithPla) +
               " i --format pla wykluczają się";
    }
    // The one test shared by the road, the method, the comparison and the forms, which have no
    // csv, tsv, markdown or latex layout.
    const bool textOrJson =
        options.Format == TTableFormat::Text || options.Format == TTableFormat::Json;
    if (options.Steps && !textOrJson) {
        return "drogę wiersza (--steps) wypisuje się tekstem albo jako json";
    }
    // Comes before the check of --forms with --steps: for "--minterms 1 --explain --steps 01"
    // Forms is set as well, and the user is told about --explain, the mode asked for.
    if (options.Explain && options.Steps) {
        return "--explain i --steps wykluczają się";
    }
    if (options.Explain && !textOrJson) {
        return "kroki metody (--explain) wypisuje się tekstem albo jako json";
    }
    // FormsOption is --minterms or --forms, whichever was given first, so the message names an
    // option that is on the command line.
    if (options.Forms && options.Steps) {
        return options.FormsOption + " i --steps wykluczają się";
    }
    // Each mode by the option that asks for it; two of them never go together.
    const std::pair<bool, std::string> modes[] = {
        {options.Steps.has_value(), "--steps"},
        // --minterms with --explain asks for that column's method, not its forms.
        {options.Forms && !options.Explain, options.FormsOption},
        {options.Explain, "--explain"},
        {options.Compare, "--compare"},
        {options.Karnaugh.has_value(), "--karnaugh"},
    };
    // Starting j after i looks at each pair once and never at a mode with itself. The message
    // names the two in the table's order, not the user's: --karnaugh before --compare still gives
    // "--compare i --karnaugh".
    for (std::size_t i = 0; i < std::size(modes); ++i) {
        for (std::size_t j = i + 1; j < std::size(modes); ++j) {
            if (modes[i].first && modes[j].first) {
                return modes[i].second + " i " + modes[j].second + " wykluczają się";
            }
        }
    }
    if (options.Compare && !textOrJson) {
        return "porównanie (--compare) wypisuje się tekstem albo jako json";
    }
    // Stricter than the other modes: json is refused too, as the picture's format is the value of
    // --karnaugh. An explicit "--format text" passes, being the same value as the default.
    if (options.Karnaugh && options.Format != TTableFormat::Text) {
        return "format siatki podaje --karnaugh; --format nie działa z nią";
    }
    // Reached with --explain only when the format is already text or json, so this message
    // concerns the forms alone.
    if (options.Forms && !textOrJson) {
        return "postaci (" + options.FormsOption + ") wypisuje się tekstem albo jako json";
    }
    // An empty text is the sign that nothing conflicts.
    return {};
}

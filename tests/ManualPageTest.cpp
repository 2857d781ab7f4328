// The manual pages against the programs, read through man as a person reads them: every
// option that `analizator-cli --help` names heads an entry of OPTIONS in analizator-cli(1),
// and every entry of the window's list menu heads one of CONTEXT MENU in analizator(1).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#if defined(ANALIZATOR_WINDOW_PAGE)
#include "ui/UMain.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

using namespace Analizator;
#endif

namespace {

std::string ShellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// What `command` prints on standard output, or nothing when it does not end with status 0.
std::optional<std::string> Output(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, read);
    }
    return pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

// The lines that head the entries of section `section` of the page as man shows it in a
// UTF-8 locale: those at the section's own indent (an entry's text is indented further).
std::vector<std::string> EntryHeads(const std::string& page, const std::string& section) {
    const std::optional<std::string> shown =
        Output("env -u LANGUAGE LC_ALL=C.UTF-8 MANWIDTH=200 man -l " + ShellQuoted(page));
    if (!shown) {
        ADD_FAILURE() << "man could not show " << page;
        return {};
    }
    std::vector<std::string> lines;
    std::istringstream stream(*shown);
    bool inside = false;
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.front() != ' ') {
            inside = line == section;
        } else if (inside && line.find_first_not_of(' ') != std::string::npos) {
            lines.push_back(line);
        }
    }
    std::vector<std::string> heads;
    std::size_t indent = std::string::npos;
    for (const std::string& line : lines) {
        indent = std::min(indent, line.find_first_not_of(' '));
    }
    for (const std::string& line : lines) {
        if (line.find_first_not_of(' ') == indent) {
            heads.push_back(line);
        }
    }
    return heads;
}

// Whether `word` stands in `line` as a whole, not as a piece of a longer option or word.
bool HasWord(const std::string& line, const std::string& word) {
    auto partOfWord = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    };
    for (std::size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !partOfWord(line[at - 1])) &&
            (end == line.size() || !partOfWord(line[end]))) {
            return true;
        }
    }
    return false;
}

// The options that the usage of --help names, each once, in the order it names them.
std::vector<std::string> OptionsOfHelp() {
    const std::optional<std::string> help = Output(ShellQuoted(ANALIZATOR_CLI) + " --help");
    if (!help) {
        ADD_FAILURE() << "analizator-cli --help failed";
        return {};
    }
    std::vector<std::string> options;
    const std::regex option("(^|[^A-Za-z0-9-])(--?[a-z][a-z-]*)");
    for (auto match = std::sregex_iterator(help->begin(), help->end(), option);
         match != std::sregex_iterator(); ++match) {
        const std::string name = (*match)[2];
        if (std::find(options.begin(), options.end(), name) == options.end()) {
            options.push_back(name);
        }
    }
    return options;
}

#if defined(ANALIZATOR_WINDOW_PAGE)
// The entries of the main window's list menu as it opens them, each in the quotes that the
// page puts around a text of the program.
std::vector<std::string> EntriesOfListMenu() {
    TForm1 window;
    Form1 = &window;
    window.show();
    std::vector<std::string> entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries.push_back("“" + action->text().remove(u'&').toStdString() + "”");
            }
        }
        menu->close();
    });
    TListBox* list = window.ListBox1;
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    Form1 = nullptr;
    return entries;
}
#endif

struct TPageCase {
    const char* Name;
    const char* Page;
    const char* Section;
    std::function<std::vector<std::string>()> Names;
};

void PrintTo(const TPageCase& c, std::ostream* os) {
    *os << c.Name;
}

class ManualPageTest : public testing::TestWithParam<TPageCase> {};

TEST_P(ManualPageTest, HasAnEntryForEachName) {
    if (!Output("command -v man >/dev/null")) {
        GTEST_SKIP() << "man is not installed";
    }
    const std::vector<std::string> names = GetParam().Names();
    ASSERT_FALSE(names.empty()) << "no names read from the program";
    const std::vector<std::string> heads = EntryHeads(GetParam().Page, GetParam().Section);
    ASSERT_FALSE(heads.empty()) << "no section " << GetParam().Section;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::any_of(heads.begin(), heads.end(),
                                [&](const std::string& head) { return HasWord(head, name); }))
            << GetParam().Page << " has no entry for " << name << " in " << GetParam().Section;
    }
}

const TPageCase PageCases[] = {
    {"OptionsOfTheCommandLine", ANALIZATOR_CLI_PAGE, "OPTIONS", OptionsOfHelp},
#if defined(ANALIZATOR_WINDOW_PAGE)
    {"EntriesOfTheListMenu", ANALIZATOR_WINDOW_PAGE, "CONTEXT MENU", EntriesOfListMenu},
#endif
};

INSTANTIATE_TEST_SUITE_P(Programs, ManualPageTest, testing::ValuesIn(PageCases));

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#if defined(ANALIZATOR_WINDOW_PAGE)
    if (!GTEST_FLAG_GET(list_tests)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return RUN_ALL_TESTS();
    }
#endif
    return RUN_ALL_TESTS();
}

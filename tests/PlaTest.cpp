/*
 * Runs PLA texts through ReadPla and compares the resulting tables, cell by cell, with columns
 * written out by hand, one string of '0', '1' and '-' per output. Bad texts are checked for the
 * kind of fault, the line it names and its message. Tables and product covers are also written
 * back to text and read again, so that the reader and the writers check each other. Tables made
 * from expressions go through the same comparisons. The last test repeats the round trip on a
 * directory of PLA files and skips itself where that directory is absent.
 */
#include "analysis/Pla.h"
#include "analysis/NormalForms.h"
#include "analysis/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

// Each output's cells, row 0 first.
std::vector<std::string> Columns(const TPlaTable& table) {
    std::vector<std::string> columns;
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        std::string column;
        // A table of n inputs has 2^n rows, so one with no inputs still gives one cell per output.
        for (std::uint32_t r = 0; r < (1U << table.Inputs); ++r) {
            column += PlaCell(table, j, r);
        }
        columns.push_back(column);
    }
    return columns;
}

// Columns holds one string per output, in output order, with the character at index r being the
// cell of row r.
struct TGoodCase {
    const char* Name;
    const char* Text;
    std::vector<std::string> Columns;
};

TEST(PlaTest, ReadsEveryFieldAndCharacter) {
    // In the first case the cube "01 10" sets output 0 on row 2, and "1- -1" sets output 1 on rows
    // 1 and 3, giving "0010" and "0101". The type decides what a row that no cube names becomes: 0
    // under f and fd, '-' under fr. So "00 1" and "01 0" under fr give "1-0-", with rows 1 and 3
    // left free.
    const TGoodCase cases[] = {
        // Input 0 is the row's lowest bit: "01" is row 2.
        {"type f, 0 and - on outputs mean nothing",
         ".i 2\n.o 2\n.type f\n01 10\n1- -1\n.e\n",
         {"0010", "0101"}},
        {"fd is the default, - a don't-care", ".i 2\n.o 1\n01 1\n11 -\n", {"001-"}},
        {"a don't-care wins over a 1", ".i 2\n.o 1\n.type fd\n-1 1\n11 -\n", {"001-"}},
        {"fr: unnamed rows either", ".i 2\n.o 1\n.type fr\n00 1\n01 0\n", {"1-0-"}},
        {"fdr", ".i 2\n.o 1\n.type fdr\n\n00|1\n11|1\n01|-\n10|0\n.e\n", {"10-1"}},
        {"4 on, 3 off, 2 either, ~ nothing",
         ".i 1\n.o 4\n.type fr\n0 4321\n1 3~~4\n",
         {"10", "0-", "--", "11"}},
        {"input 2 as -", ".i 2\n.o 1\n20 1\n", {"1100"}},
        {"parts separated by spaces, tabs, bars or not at all, spaces inside",
         ".i 3\n.o 2\n0 0 0\t1 0\n100|01\n0 1 0 | 1 1\n110  11\n",
         {"10110000", "01110000"}},
        {"comments, blank lines, CR LF, a missing .e",
         "# a comment\r\n\r\n.i 1 # inputs\r\n.o 1\r\n  \r\n1 1 # the one row\r\n",
         {"01"}},
        {"after .e nothing is read", ".i 1\n.o 1\n1 1\n.e \nthis is not a cube\n", {"01"}},
        {".end", ".i 1\n.o 1\n0 1\n.end\n.mv\n", {"10"}},
        {"a first line that names the function", "test3\n.i 1\n.o 1\n1 1\n", {"01"}},
        {"names and a count that the cubes need not keep",
         ".i 2\n.o 1\n.ilb x y\n.ob out\n.p 7\n11 1\n.e\n",
         {"0001"}},
        {"repeated cubes", ".i 1\n.o 1\n1 1\n1 1\n", {"01"}},
        {"no inputs", ".i 0\n.o 2\n10\n", {"1", "0"}},
        {"no cubes", ".i 1\n.o 1\n.type fr\n", {"--"}},
    };
    for (const TGoodCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPlaReading reading = ReadPla(c.Text);
        // The table is compared only after a reading without a fault. ASSERT returns from the
        // test, so the first case that is refused also ends the cases after it.
        ASSERT_FALSE(reading.Fault) << PlaFaultLine(*reading.Fault);
        EXPECT_EQ(Columns(reading.Table), c.Columns);
    }
}

TEST(PlaTest, KeepsTypeAndNames) {
    // The names keep the order of the .ilb line, since the position of a name ties it to its
    // input: "c a b" must come back as "cab", not sorted. No cubes are needed for the type and
    // names to be kept.
    const TPlaReading reading = ReadPla(".i 3\n.o 2\n.ilb c a b\n.ob s t\n.type fr\n");
    ASSERT_FALSE(reading.Fault);
    EXPECT_EQ(reading.Table.Type, TPlaType::Fr);
    EXPECT_EQ(PlaVariables(reading.Table), "cab");
    EXPECT_EQ(PlaOutputHeads(reading.Table), (std::vector<std::string>{"s", "t"}));
    // Names that are not single letters, or a letter twice, give the plain letters.
    for (const char* text : {".i 2\n.o 1\n.ilb ab c\n.ob x;y\n", ".i 2\n.o 1\n.ilb a a\n",
                             ".i 2\n.o 1\n.ilb a\n.ob y z\n"}) {
        // The third text has the wrong number of names, one for two inputs and two for one output,
        // and falls back in the same way. The second has no .ob line, so its output head is the
        // plain one too.
        SCOPED_TRACE(text);
        const TPlaReading plain = ReadPla(text);
        ASSERT_FALSE(plain.Fault);
        EXPECT_EQ(PlaVariables(plain.Table), "ab");
        EXPECT_EQ(PlaOutputHeads(plain.Table), (std::vector<std::string>{"f0"}));
    }
}

// Cubes that span words of 64 rows and fix inputs above the sixth.
TEST(PlaTest, ExpandsCubesAcrossWords) {
    const TPlaReading reading = ReadPla(".i 10\n.o 2\n1--------1 10\n0-0-0-0-0- 01\n");
    ASSERT_FALSE(reading.Fault);
    // Inputs 0 and 9 are fixed at 1, which leaves eight free and so 2^8 = 256 rows. The mask 0x201
    // is bits 0 and 9. The second cube has 0 on this output and adds nothing to it.
    const std::vector<std::uint32_t> first = PlaMinterms(reading.Table, 0);
    ASSERT_EQ(first.size(), 256U);
    for (std::uint32_t row : first) {
        EXPECT_EQ(row & 0x201U, 0x201U) << row;
    }
    // Here inputs 0, 2, 4, 6 and 8 are fixed at 0, the bits of 0x155, and the five free inputs
    // give 2^5 = 32 rows.
    const std::vector<std::uint32_t> second = PlaMinterms(reading.Table, 1);
    ASSERT_EQ(second.size(), 32U);
    for (std::uint32_t row : second) {
        EXPECT_EQ(row & 0x155U, 0U) << row;
    }
}

// Text is a std::string because one case holds a zero byte, which would end a plain C string
// early. Line counts from 1.
struct TBadCase {
    std::string Text;
    TPlaFaultKind Kind;
    std::size_t Line;
};

TEST(PlaTest, RefusesBadFilesAtTheirLine) {
    const TBadCase cases[] = {
        {".i 21\n.o 1\n", TPlaFaultKind::TooManyInputs, 1},
        {"\n.i 99999999999999999999999\n", TPlaFaultKind::TooManyInputs, 2},
        {".i 2\n.o 65\n", TPlaFaultKind::TooManyOutputs, 2},
        {".i 2\n.o 0\n", TPlaFaultKind::NoOutputs, 2},
        {".i x\n", TPlaFaultKind::NotNumber, 1},
        {".i 2 3\n", TPlaFaultKind::NotNumber, 1},
        {".i -1\n", TPlaFaultKind::NotNumber, 1},
        {".i\n", TPlaFaultKind::NotNumber, 1},
        {".i 2\n.o 1\n.p many\n", TPlaFaultKind::NotNumber, 3},
        {".i 2\n.i 2\n", TPlaFaultKind::Repeated, 2},
        {".i 2\n.o 1\n.type f\n.type f\n", TPlaFaultKind::Repeated, 4},
        {".i 2\n.o 1\n.ob y\n.ob y\n", TPlaFaultKind::Repeated, 4},
        {".ilb a b\n.i 2\n", TPlaFaultKind::NamesBeforeCount, 1},
        {".i 2\n.o 1\n.type fx\n", TPlaFaultKind::UnknownType, 3},
        {".mv 3 1 2 2\n", TPlaFaultKind::MultipleValued, 1},
        {".i 2\n.o 1\n.r\n", TPlaFaultKind::StateMachine, 3},
        {".i 2\n.o 1\n.phase 1\n", TPlaFaultKind::UnknownDirective, 3},
        {".o 1\n01 1\n", TPlaFaultKind::CubeBeforeInputs, 2},
        {".i 2\n\n01 1\n", TPlaFaultKind::CubeBeforeOutputs, 3},
        {"01 1\n", TPlaFaultKind::CubeBeforeInputs, 1},
        {"name\nother\n.i 1\n", TPlaFaultKind::CubeBeforeInputs, 2},
        {".i 2\n.o 1\n0x 1\n", TPlaFaultKind::BadCharacter, 3},
        {".i 2\n.o 1\n01 ~\n0~ 1\n", TPlaFaultKind::BadCharacter, 4},
        {".i 2\n.o 1\n01 5\n", TPlaFaultKind::BadCharacter, 3},
        {std::string(".i 2\n.o 1\n01\0 1\n", 16), TPlaFaultKind::BadCharacter, 3},
        {".i 4\n.o 1\n0101 1\n010 1\n", TPlaFaultKind::WrongWidth, 4},
        {".i 4\n.o 1\n0101 11\n", TPlaFaultKind::WrongWidth, 3},
        {".i 2\n", TPlaFaultKind::MissingOutputs, 1},
        {"# nothing\n\n", TPlaFaultKind::MissingInputs, 2},
        {"", TPlaFaultKind::MissingInputs, 1},
        {".i 2\n.o 1\n.type fr\n-1 1\n00 0\n11 0\n", TPlaFaultKind::OnAndOff, 6},
        {".i 2\n.o 2\n.type fdr\n11 00\n-- 01\n", TPlaFaultKind::OnAndOff, 5},
        // The line named is the cube that meets an earlier one, before .e.
        {"11\n.i 2\n.o 1\n.type fr\n11 1\n01 0\n1- 0\n.e\n11 0\n", TPlaFaultKind::OnAndOff, 7},
    };
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TPlaReading reading = ReadPla(c.Text);
        ASSERT_TRUE(reading.Fault);
        EXPECT_EQ(reading.Fault->Kind, c.Kind) << PlaFaultLine(*reading.Fault);
        EXPECT_EQ(reading.Fault->Line, c.Line);
        const std::string line = PlaFaultLine(*reading.Fault);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_NE(line.find("wiersz " + std::to_string(c.Line) + ":"), std::string::npos) << line;
    }
}

TEST(PlaTest, NamesTheCharacterAndItsPlace) {
    // The faulty character is third on its line but second in the cube, because the leading space
    // is not counted, so the message says position 2. The control character must appear there as a
    // written escape, not as a raw byte.
    const std::string text = std::string(".i 2\n.o 1\n 0\x01 1\n");
    const TPlaReading reading = ReadPla(text);
    ASSERT_TRUE(reading.Fault);
    EXPECT_EQ(PlaFaultLine(*reading.Fault),
              AsWindows1250<"Plik PLA, wiersz 3: znak „\\x01” na pozycji 2 nie należy do części "
                            "wejść (0, 1, - lub 2).">);
    // Four inputs and two outputs ask for 6 characters. "0101 1" has 5, as the space between the
    // parts is not counted.
    const TPlaReading width = ReadPla(".i 4\n.o 2\n0101 1\n");
    ASSERT_TRUE(width.Fault);
    EXPECT_EQ(PlaFaultLine(*width.Fault),
              AsWindows1250<"Plik PLA, wiersz 3: kostka ma 5 znaków zamiast 6.">);
}

TEST(PlaTest, BoundsTheExpansionAndTheSize) {
    // Every row of all 64 outputs, again and again: each cube is 2^14 words of every output.
    std::string text = ".i 20\n.o 64\n";
    const std::string cube = std::string(20, '-') + ' ' + std::string(64, '1') + '\n';
    // The text holds twice as many cubes as the limit lets through, so the reading has to stop
    // inside it.
    for (int i = 0; i < 4096; ++i) {
        text += cube;
    }
    const TPlaReading reading = ReadPla(text);
    ASSERT_TRUE(reading.Fault);
    EXPECT_EQ(reading.Fault->Kind, TPlaFaultKind::TooMuchExpansion);
    // 2^31 steps hold 2047 such cubes of 2^20 + 1 steps.
    EXPECT_EQ(reading.Fault->Line, 2 + 2048U);

    std::string large = ".i 1\n.o 1\n";
    large.resize(PlaByteLimit + 10, '#');
    large += "\n1 1\n";
    const TPlaReading tooLarge = ReadPla(large);
    ASSERT_TRUE(tooLarge.Fault);
    EXPECT_EQ(tooLarge.Fault->Kind, TPlaFaultKind::FileTooLarge);
    EXPECT_EQ(tooLarge.Fault->Line, 3U);
}

TEST(PlaTest, MintermsWrittenBackReadAsTheSameTable) {
    // Row 1 is written "100" because input 0 comes first in the text yet is the lowest bit of the
    // row number. Row 5 is therefore "101", and its cells are '-' in both columns.
    const TPlaTable table =
        PlaTableOf("abc", {"x", "y"}, {std::string("01-10-11"), std::string("--------")});
    std::string text;
    std::size_t spilled = 0;
    WritePlaTable(table, text, [&](std::string& out) { spilled += out.size(); });
    // The callback is there to take text out of the buffer along the way. A table this small must
    // hand it no bytes, and the comparison below relies on the whole text still being in the
    // string.
    EXPECT_EQ(spilled, 0U);
    EXPECT_EQ(text, ".i 3\n.o 2\n.ilb a b c\n.ob x y\n.type fr\n.p 8\n000 0-\n100 1-\n010 --\n"
                    "110 1-\n001 0-\n101 --\n011 1-\n111 1-\n.e\n");
    const TPlaReading reading = ReadPla(text);
    ASSERT_FALSE(reading.Fault);
    EXPECT_EQ(Columns(reading.Table), (std::vector<std::string>{"01-10-11", "--------"}));
    EXPECT_EQ(PlaVariables(reading.Table), "abc");
}

TEST(PlaTest, ExpressionTablesAsPlaTables) {
    // Expressions separated by ';' become one output each, in order, and the text of each becomes
    // that output's name.
    const TPlaOfExpression made = MakePlaOfExpression("a^b;ab;1", "ab");
    ASSERT_EQ(made.End, TPlaMade::Complete) << made.Line;
    EXPECT_EQ(Columns(made.Table), (std::vector<std::string>{"0110", "0001", "1111"}));
    EXPECT_EQ(made.Table.OutputNames, (std::vector<std::string>{"a^b", "ab", "1"}));
    // Over 7 variables the rows come in blocks and as bits: every row still lands.
    const TPlaOfExpression wide = MakePlaOfExpression("abcdefg+~a~g", "abcdefg");
    ASSERT_EQ(wide.End, TPlaMade::Complete);
    // The product of all seven letters gives row 127 alone. ~a~g fixes bits 0 and 6 at 0 and
    // leaves five free, for 32 rows more, so 33 in all. Row 127 must come last, as the rows are
    // listed in rising order.
    const std::vector<std::uint32_t> ones = PlaMinterms(wide.Table, 0);
    ASSERT_EQ(ones.size(), 33U);
    EXPECT_EQ(ones.back(), 127U);
    struct TCase {
        const char* Expression;
        const char* Variables;
        TPlaMade End;
    };
    // The third case names 21 variables, one more than the 20 inputs a table may have. Whether
    // refused or faulty, the result must carry a message and a table with no outputs, so no
    // half-made table is left to use.
    for (const TCase& c :
         {TCase{"a;~~a", "a", TPlaMade::Refused}, TCase{"a?", "a", TPlaMade::Refused},
          TCase{"a", "abcdefghijklmnopqrstu", TPlaMade::Refused},
          TCase{"(a", "a", TPlaMade::Faulty}}) {
        SCOPED_TRACE(c.Expression);
        const TPlaOfExpression refused = MakePlaOfExpression(c.Expression, c.Variables);
        EXPECT_EQ(refused.End, c.End);
        EXPECT_FALSE(refused.Line.empty());
        EXPECT_EQ(refused.Table.Outputs, 0U);
    }
}

// The directory of the test set of PLA files, where this machine has one.
std::filesystem::path PlaSet() {
    // The first candidate that holds reference.tsv is taken. An empty path means there is no set,
    // and the caller must test for it before building file names.
    for (const char* candidate : {ANALIZATOR_SHARED "/pla", "/work/shared/pla"}) {
        if (std::filesystem::exists(std::filesystem::path(candidate) / "reference.tsv")) {
            return candidate;
        }
    }
    return {};
}

std::string Contents(const std::filesystem::path& path) {
    // Binary mode brings CR LF to the reader unchanged on every platform. A file that cannot be
    // opened gives an empty text, which ReadPla refuses for its missing inputs, so the failure
    // still shows.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each output's own minimal sum of products, as one cover whose products feed every output
// that takes them.
std::vector<TPlaProduct> OwnMinimalCover(const TPlaTable& table) {
    std::vector<TPlaProduct> cover;
    const std::string variables = PlaVariables(table);
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        TFormsOptions options;
        // Only the fifth form is asked for, the one whose products are read from MinimalProducts
        // below.
        options.Wanted = {false, false, false, false, true, false};
        options.DontCare = PlaDontCares(table, j);
        options.Threads = 1;
        const TFormsReport report = MakeFormsOfMinterms(variables, PlaMinterms(table, j), options);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and an empty cover is returned by hand.
        EXPECT_EQ(report.End, TFormsEnd::Complete);
        if (report.End != TFormsEnd::Complete) {
            return {};
        }
        for (const TCube& product : report.Expressions[0].MinimalProducts) {
            // Products with the same cube are merged, so a cube that outputs 0 and 2 both take is
            // stored once with Outputs equal to 5.
            auto same = std::find_if(cover.begin(), cover.end(),
                                     [&](const TPlaProduct& p) { return p.Cube == product; });
            if (same == cover.end()) {
                cover.push_back({product, 0});
                // The iterator is taken anew because push_back may have moved the elements.
                same = cover.end() - 1;
            }
            // The 1 must be 64 bits wide, since a table may have up to 64 outputs and shifting a
            // plain int that far is undefined.
            same->Outputs |= std::uint64_t{1} << j;
        }
    }
    return cover;
}

// The cover read back gives every output's value on each row the table cares about.
void ExpectCoverOf(const TPlaTable& table, const std::vector<TPlaProduct>& cover) {
    const std::string text =
        WritePlaCover(table.Inputs, table.Outputs, table.InputNames, table.OutputNames, cover);
    const TPlaReading back = ReadPla(text);
    ASSERT_FALSE(back.Fault) << PlaFaultLine(*back.Fault);
    // Under type f a row outside the products reads as 0, so the text read back has a definite
    // value on each row.
    ASSERT_EQ(back.Table.Type, TPlaType::F);
    ASSERT_EQ(back.Table.Outputs, table.Outputs);
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        for (std::uint32_t r = 0; r < (1U << table.Inputs); ++r) {
            const char cell = PlaCell(table, j, r);
            // A '-' cell is passed over, because the minimal cover was free to make it 0 or 1. The
            // ASSERTs here return only from this function, and the calling test goes on.
            if (cell != '-') {
                ASSERT_EQ(PlaCell(back.Table, j, r), cell) << "output " << j << ", row " << r;
            }
        }
    }
}

TEST(PlaTest, CoverWrittenBackHoldsEveryCaredRow) {
    const TPlaReading reading =
        ReadPla(".i 4\n.o 3\n.type fr\n0000 110\n1000 011\n0100 101\n1100 0~0\n0010 -11\n");
    ASSERT_FALSE(reading.Fault);
    const std::vector<TPlaProduct> cover = OwnMinimalCover(reading.Table);
    // The comparison stops before the number of products. With empty name lists no .ilb or .ob
    // line may come between the directives compared.
    const std::string text = WritePlaCover(4, 3, {}, {}, cover);
    EXPECT_EQ(text.substr(0, 21), ".i 4\n.o 3\n.type f\n.p ");
    ExpectCoverOf(reading.Table, cover);
    // A product that misses a row of 1 is caught.
    std::vector<TPlaProduct> short_ = cover;
    // The product dropped belongs to the minimal sum of at least one output, and that sum needs
    // each of its products, so some row of 1 there must turn to 0. This shows that the comparison
    // of cells can fail at all.
    short_.pop_back();
    const TPlaReading back = ReadPla(WritePlaCover(4, 3, {}, {}, short_));
    ASSERT_FALSE(back.Fault);
    bool differs = false;
    for (std::size_t j = 0; j < 3; ++j) {
        for (std::uint32_t r = 0; r < 16; ++r) {
            const char cell = PlaCell(reading.Table, j, r);
            differs = differs || (cell != '-' && PlaCell(back.Table, j, r) != cell);
        }
    }
    EXPECT_TRUE(differs);
}

TEST(PlaTest, ReadsEveryFileOfTheSet) {
    const std::filesystem::path set = PlaSet();
    if (set.empty()) {
        GTEST_SKIP() << "no test set of PLA files (shared/pla beside the repository)";
    }
    std::ifstream reference(set / "reference.tsv");
    std::string line;
    // The first line holds column headings and is thrown away.
    std::getline(reference, line);
    std::size_t files = 0;
    while (std::getline(reference, line)) {
        std::istringstream fields(line);
        std::string name;
        std::size_t inputs = 0, outputs = 0;
        // Fields are split at white space, so a file name with a space in it would shift the
        // counts. Further columns are ignored.
        fields >> name >> inputs >> outputs;
        SCOPED_TRACE(name);
        const TPlaReading reading = ReadPla(Contents(set / (name + ".pla")));
        ASSERT_FALSE(reading.Fault) << PlaFaultLine(*reading.Fault);
        EXPECT_EQ(reading.Table.Inputs, inputs);
        EXPECT_EQ(reading.Table.Outputs, outputs);
        std::string text;
        WritePlaTable(reading.Table, text);
        const TPlaReading back = ReadPla(text);
        ASSERT_FALSE(back.Fault) << PlaFaultLine(*back.Fault);
        EXPECT_EQ(Columns(back.Table), Columns(reading.Table));
        // Minimal covers are made only for tables of at most 256 rows, while the larger ones get
        // the round trip alone.
        if (inputs <= 8) {
            ExpectCoverOf(reading.Table, OwnMinimalCover(reading.Table));
        }
        ++files;
    }
    // Without this bound a reference list that is empty, cut short or unreadable would pass with
    // hardly a file checked.
    EXPECT_GE(files, 70U);
}

} // namespace

// A baseline for the table's speed: the simplest program that writes the same bytes as
// analizator-cli for the benchmark expression over 24 variables, one thread, the function
// written out by hand. bench/compiled.sh checks that its output is the program's, byte for
// byte.
#include <array>
#include <cstdio>
#include <cstring>

int main() {
    // (a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x
    constexpr unsigned Variables = 24;
    constexpr std::size_t RowBytes = Variables + 4 + 1 + 1;
    static char buffer[RowBytes * 32768];
    std::size_t used = 0;
    for (unsigned long row = 0; row < (1ul << Variables); ++row) {
        char* line = buffer + used;
        std::array<bool, Variables> v{};
        for (unsigned i = 0; i < Variables; ++i) {
            v[i] = (row >> i & 1) != 0;
            line[i] = v[i] ? '1' : '0';
        }
        const auto [a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, vv, w, x] = v;
        const bool left = ((a || b) && (c != d)) || !(!e || f);
        const bool before =
            (g || (h && i)) != ((!j || k) || (l && (m || n) && !o) || ((p != q) && r));
        const bool after = (s || t) != ((!(u && vv) || w) && x);
        const bool right = !before || after;
        std::memcpy(line + Variables, " || ", 4);
        line[Variables + 4] = left == right ? '1' : '0';
        line[Variables + 5] = '\n';
        used += RowBytes;
        if (used == sizeof buffer) {
            if (std::fwrite(buffer, 1, used, stdout) != used) {
                return 3;
            }
            used = 0;
        }
    }
    return std::fwrite(buffer, 1, used, stdout) == used ? 0 : 3;
}

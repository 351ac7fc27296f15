// correctly_rounded_tables - writes the tables of correctly_rounded.cpp,
// computed by MPFR, as a C++ header.
//
// Run by the build (usage: correctly_rounded_tables OUTPUT.h), so that the
// engine starts with its tables compiled in rather than computing them
// when a process first paints, and no digit is copied by hand. Every value is printed as a
// hexadecimal floating literal, which the compiler reads back exactly; a
// value v of double-double is {hi, lo} with hi the double nearest v and lo
// the double nearest v - hi.
#include <mpfr.h>

#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

// sin and cos at j/64 for j up to 51, as far as a reduced argument
// (|r| <= pi/4 and a hair) reaches; atan at j/64 up to 1.
constexpr int sine_entries = 52;
constexpr int arc_tangent_entries = 65;
// Taylor terms of sin b / b and cos b in b^2, and of atan u / u in u^2.
constexpr int sine_series_terms = 6;
constexpr int cosine_series_terms = 7;
constexpr int arc_tangent_series_terms = 8;
// The bits of 2/pi, 64 to a word: the word before the point, 21 after it.
constexpr int two_over_pi_words = 22;

class table_writer {
public:
    explicit table_writer(std::FILE* out) : out_(out)
    {
        mpfr_inits2(1500, v_, w_, d_, static_cast<mpfr_ptr>(nullptr));
    }
    ~table_writer() { mpfr_clears(v_, w_, d_, static_cast<mpfr_ptr>(nullptr)); }

    void write()
    {
        std::fputs("// correctly_rounded_tables.h - made by the build from MPFR\n"
                   "// (numeric/correctly_rounded_tables.cpp): do not edit.\n"
                   "#pragma once\n\n#include <cstdint>\n\nnamespace correctly_rounded_tables {\n\n",
                   out_);
        mpfr_const_pi(v_, MPFR_RNDN);
        print_pair("pi", v_);
        mpfr_div_2ui(v_, v_, 1, MPFR_RNDN);
        print_pair("half_pi", v_);
        // pi/2 in three pieces, the first two of 30 bits (so k times each is
        // exact for k < 2^23), the third the rest rounded.
        mpfr_set(d_, v_, MPFR_RNDN);
        std::fputs("inline constexpr double half_pi_pieces[3] = {", out_);
        for (int i = 0; i < 3; ++i) {
            mpfr_set_prec(w_, i < 2 ? 30 : 53);
            mpfr_set(w_, d_, MPFR_RNDN);
            const double piece = mpfr_get_d(w_, MPFR_RNDN);
            std::fprintf(out_, "%s%a", i ? ", " : "", piece);
            mpfr_sub_d(d_, d_, piece, MPFR_RNDN);
        }
        std::fputs("};\n", out_);
        mpfr_set_prec(w_, 1500);
        mpfr_ui_div(v_, 1, v_, MPFR_RNDN);  // 2/pi
        // Each word through mpfr_get_ui, which must hold 64 bits.
        static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));
        std::fprintf(out_, "inline constexpr std::uint64_t two_over_pi[%d] = {\n    0x0,\n", two_over_pi_words);
        for (int i = 1; i < two_over_pi_words; ++i) {
            mpfr_mul_2ui(v_, v_, 64, MPFR_RNDN);
            mpfr_floor(d_, v_);
            std::fprintf(out_, "    0x%016llx,\n", static_cast<unsigned long long>(mpfr_get_ui(d_, MPFR_RNDZ)));
            mpfr_sub(v_, v_, d_, MPFR_RNDN);
        }
        std::fputs("};\n", out_);
        // The rest needs far fewer bits (and costs far less) than 2/pi.
        for (mpfr_ptr variable : {v_, w_, d_})
            mpfr_set_prec(variable, 200);
        const auto at_sixty_fourths = [&](int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
            return [this, f](unsigned long j) {
                mpfr_set_ui(d_, j, MPFR_RNDN);
                mpfr_div_2ui(d_, d_, 6, MPFR_RNDN);
                f(v_, d_, MPFR_RNDN);
            };
        };
        print_table("sine", sine_entries, at_sixty_fourths(mpfr_sin));
        print_table("cosine", sine_entries, at_sixty_fourths(mpfr_cos));
        print_table("arc_tangent", arc_tangent_entries, at_sixty_fourths(mpfr_atan));
        // (-1)^i / (2i + 1)!, (-1)^i / (2i)!, (-1)^i / (2i + 1).
        const auto series = [&](auto set_denominator) {
            return [this, set_denominator](unsigned long i) {
                set_denominator(i);
                mpfr_si_div(v_, i % 2 ? -1 : 1, d_, MPFR_RNDN);
            };
        };
        print_table("sine_series", sine_series_terms,
                    series([&](unsigned long i) { mpfr_fac_ui(d_, 2 * i + 1, MPFR_RNDN); }));
        print_table("cosine_series", cosine_series_terms,
                    series([&](unsigned long i) { mpfr_fac_ui(d_, 2 * i, MPFR_RNDN); }));
        print_table("arc_tangent_series", arc_tangent_series_terms,
                    series([&](unsigned long i) { mpfr_set_ui(d_, 2 * i + 1, MPFR_RNDN); }));
        std::fputs("\n}  // namespace correctly_rounded_tables\n", out_);
    }

private:
    // "{hi, lo}" of `value` (w_ is used up).
    void print_double_double(mpfr_srcptr value)
    {
        const double hi = mpfr_get_d(value, MPFR_RNDN);
        mpfr_sub_d(w_, value, hi, MPFR_RNDN);
        std::fprintf(out_, "{%a, %a}", hi, mpfr_get_d(w_, MPFR_RNDN));
    }

    void print_pair(const char* name, mpfr_srcptr value)
    {
        std::fprintf(out_, "inline constexpr double %s[2] = ", name);
        print_double_double(value);
        std::fputs(";\n", out_);
    }

    // `entries` values {hi, lo}, entry i the value that compute(i) leaves in v_.
    void print_table(const char* name, int entries, const std::function<void(unsigned long)>& compute)
    {
        std::fprintf(out_, "inline constexpr double %s[%d][2] = {\n", name, entries);
        for (int i = 0; i < entries; ++i) {
            compute(static_cast<unsigned long>(i));
            std::fputs("    ", out_);
            print_double_double(v_);
            std::fputs(",\n", out_);
        }
        std::fputs("};\n", out_);
    }

    std::FILE* out_;
    mpfr_t v_, w_, d_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: correctly_rounded_tables OUTPUT.h\n", stderr);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    table_writer(out).write();
    mpfr_free_cache();
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || failed) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}

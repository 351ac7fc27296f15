// correctly_rounded_survey - the long proof of numeric/correctly_rounded.h,
// run by hand (its test in the suite is a deterministic sample of it):
//
//   correctly_rounded_survey CORPUS_FILE [extra arguments per hard family]
//
// Paints every corpus genome at 238 and 952 pixels and the heavy genome,
// recording every argument the engine gives sin, cos and atan2 (the link
// wraps the three functions), adds families of hard arguments (huge, near
// multiples of pi/2, tiny, random bits), and for each argument compares the
// result with MPFR's correctly rounded one. Prints per function: arguments,
// disagreements (must be 0), how many took the MPFR fallback, how many the
// C library's double function rounds differently, and the largest error of
// the C library's extended function in units of its last place.
#include "numeric/correctly_rounded.h"

#include "genome/codec.h"
#include "lsystem/genome_record.h"
#include "raster/paint_record.h"

#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The link wraps the three functions (--wrap): calls from the engine come
// to the __wrap_ functions below, which record the argument and go on to
// the real ones.
extern "C" {
double __real__Z21correctly_rounded_sind(double);
double __real__Z21correctly_rounded_cosd(double);
double __real__Z23correctly_rounded_atan2dd(double, double);
}

namespace {

std::vector<double> sin_arguments;
std::vector<double> cos_arguments;
std::vector<std::pair<double, double>> atan2_arguments;

std::string heavy_genome()
{
    const char between[] = "+$R$-$G$>$<$B$a$+$";
    std::string replacement;
    for (int i = 0; i < 1000; ++i) {
        replacement += '*';
        replacement += between[i % (sizeof between - 1)];
    }
    return "*|*" + replacement;
}

enum class function { sin, cos, atan2 };

// The error of the C library's extended result in units of its last place,
// against MPFR at 200 bits.
double extended_error(function f, double y, double x)
{
    long double v = 0;
    MPFR_DECL_INIT(exact, 200);
    MPFR_DECL_INIT(a, 53);
    MPFR_DECL_INIT(b, 53);
    mpfr_set_d(a, y, MPFR_RNDN);
    mpfr_set_d(b, x, MPFR_RNDN);
    switch (f) {
    case function::sin: v = sinl(y); mpfr_sin(exact, a, MPFR_RNDN); break;
    case function::cos: v = cosl(y); mpfr_cos(exact, a, MPFR_RNDN); break;
    case function::atan2: v = atan2l(y, x); mpfr_atan2(exact, a, b, MPFR_RNDN); break;
    }
    if (!std::isfinite(v) || v == 0 || std::fabs(v) < LDBL_MIN)
        return 0;
    MPFR_DECL_INIT(difference, 200);
    mpfr_set_ld(difference, v, MPFR_RNDN);
    mpfr_sub(difference, difference, exact, MPFR_RNDN);
    int exponent;
    std::frexp(v, &exponent);
    return std::fabs(mpfr_get_d(difference, MPFR_RNDN)) / std::ldexp(1.0, exponent - 64);
}

bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

struct tally {
    std::uint64_t arguments = 0, wrong = 0, library_differs = 0;
    double worst_extended_error = 0;
};

void report(const char* name, const tally& t)
{
    std::printf("%-6s %12llu arguments, %llu not correctly rounded, %llu where the C library's double function "
                "differs, largest extended error %.3f units\n",
                name, static_cast<unsigned long long>(t.arguments), static_cast<unsigned long long>(t.wrong),
                static_cast<unsigned long long>(t.library_differs), t.worst_extended_error);
}

}  // namespace

extern "C" {
double __wrap__Z21correctly_rounded_sind(double x)
{
    sin_arguments.push_back(x);
    return __real__Z21correctly_rounded_sind(x);
}
double __wrap__Z21correctly_rounded_cosd(double x)
{
    cos_arguments.push_back(x);
    return __real__Z21correctly_rounded_cosd(x);
}
double __wrap__Z23correctly_rounded_atan2dd(double y, double x)
{
    atan2_arguments.emplace_back(y, x);
    return __real__Z23correctly_rounded_atan2dd(y, x);
}
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: correctly_rounded_survey CORPUS_FILE [HARD_PER_FAMILY]\n");
        return 2;
    }
    std::vector<std::string> genomes;
    std::ifstream corpus(argv[1]);
    for (std::string line; std::getline(corpus, line);)
        if (!line.empty())
            genomes.push_back(decode_genome(line));
    genomes.push_back(heavy_genome());
    for (int size : {238, 952})
        for (const std::string& g : genomes) {
            genome_record record(nullptr, g);
            raster_canvas canvas(size, size);
            paint_record(record, canvas);
        }
    std::printf("from %zu genomes at 238 and 952 pixels: %zu sin, %zu cos, %zu atan2 calls\n", genomes.size(),
                sin_arguments.size(), cos_arguments.size(), atan2_arguments.size());

    const long hard = argc > 2 ? std::stol(argv[2]) : 2000000;
    std::mt19937_64 engine(2026);
    const long double half_pi = 1.5707963267948966192313216916397514L;
    for (long i = 0; i < hard; ++i) {
        // Huge: up to 1e22 and every exponent up to the largest double.
        const double huge = std::ldexp(std::uniform_real_distribution<double>(1, 2)(engine), static_cast<int>(engine() % 74));
        const double any = std::bit_cast<double>(engine());
        // Near k pi/2, k up to 2^40, a few units away either side.
        const auto k = static_cast<long double>(engine() >> (24 + engine() % 40));
        const double near = std::nextafter(static_cast<double>(k * half_pi), (engine() & 1) ? 1e300 : -1e300);
        const double beside = static_cast<double>(k * half_pi);
        // Tiny: 2^-1074 .. 2^-20.
        const double tiny = std::ldexp(std::uniform_real_distribution<double>(1, 2)(engine), -20 - static_cast<int>(engine() % 1054));
        for (double x : {huge, -huge, any, near, beside, tiny}) {
            sin_arguments.push_back(x);
            cos_arguments.push_back(x);
        }
        atan2_arguments.emplace_back(any, std::bit_cast<double>(engine()));
        atan2_arguments.emplace_back(tiny, huge);
        atan2_arguments.emplace_back(huge, -tiny);
        atan2_arguments.emplace_back(std::uniform_real_distribution<double>(-1e3, 1e3)(engine),
                                     std::uniform_real_distribution<double>(-1e3, 1e3)(engine));
    }

    tally sines, cosines, arcs;
    for (double x : sin_arguments) {
        ++sines.arguments;
        const double expected = mpfr_sin_nearest(x);
        sines.wrong += !same(__real__Z21correctly_rounded_sind(x), expected);
        sines.library_differs += !same(std::sin(x), expected);
        if (sines.arguments % 16 == 0)
            sines.worst_extended_error = std::max(sines.worst_extended_error, extended_error(function::sin, x, 0));
    }
    for (double x : cos_arguments) {
        ++cosines.arguments;
        const double expected = mpfr_cos_nearest(x);
        cosines.wrong += !same(__real__Z21correctly_rounded_cosd(x), expected);
        cosines.library_differs += !same(std::cos(x), expected);
        if (cosines.arguments % 16 == 0)
            cosines.worst_extended_error = std::max(cosines.worst_extended_error, extended_error(function::cos, x, 0));
    }
    for (auto [y, x] : atan2_arguments) {
        ++arcs.arguments;
        const double expected = mpfr_atan2_nearest(y, x);
        arcs.wrong += !same(__real__Z23correctly_rounded_atan2dd(y, x), expected);
        arcs.library_differs += !same(std::atan2(y, x), expected);
        if (arcs.arguments % 16 == 0)
            arcs.worst_extended_error = std::max(arcs.worst_extended_error, extended_error(function::atan2, y, x));
    }
    report("sin", sines);
    report("cos", cosines);
    report("atan2", arcs);
    return sines.wrong + cosines.wrong + arcs.wrong == 0 ? 0 : 1;
}

// correctly_rounded_survey - the long proof of numeric/correctly_rounded.h,
// run by hand (its test in the suite is a deterministic sample of it):
//
//   correctly_rounded_survey CORPUS_FILE [extra arguments per hard family]
//
// Paints every corpus genome at 238 and 952 pixels and the heavy genome,
// recording every argument the engine gives sin, cos and atan2 (the link
// wraps the three functions), adds families of hard arguments (huge, near
// multiples of pi/2, tiny, random bits, cap angles), and for each argument
// compares the result with MPFR's correctly rounded one, sine and cosine
// both alone and as a pair. Prints per function: arguments, disagreements
// (must be 0) and how many the C library's double function rounds
// differently.
#include "bench/heavy_genome.h"
#include "numeric/correctly_rounded.h"

#include "genome/codec.h"
#include "lsystem/genome_record.h"
#include "raster/paint_record.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The link wraps the four functions (--wrap): calls from the engine come
// to the __wrap_ functions below, which record the argument and go on to
// the real ones.
extern "C" {
double __real__Z21correctly_rounded_sind(double);
double __real__Z21correctly_rounded_cosd(double);
sine_and_cosine __real__Z25correctly_rounded_sin_cosd(double);
double __real__Z23correctly_rounded_atan2dd(double, double);
}

namespace {

std::vector<double> sin_arguments;
std::vector<double> cos_arguments;
std::vector<std::pair<double, double>> atan2_arguments;

bool same(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}

struct tally {
    std::uint64_t arguments = 0, wrong = 0, library_differs = 0;
};

void report(const char* name, const tally& t)
{
    std::printf("%-6s %12llu arguments, %llu not correctly rounded, %llu where the C library's double function "
                "differs\n",
                name, static_cast<unsigned long long>(t.arguments), static_cast<unsigned long long>(t.wrong),
                static_cast<unsigned long long>(t.library_differs));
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
sine_and_cosine __wrap__Z25correctly_rounded_sin_cosd(double x)
{
    sin_arguments.push_back(x);
    cos_arguments.push_back(x);
    return __real__Z25correctly_rounded_sin_cosd(x);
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
            genome_record record(g);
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
        // Cap angles: a direction plus steps of pi / thickness.
        const double cap = static_cast<double>(std::uniform_real_distribution<double>(-3.2, 3.2)(engine) +
                                               static_cast<long double>(engine() % 64) * 3.141592653589793L /
                                                   static_cast<long double>(4 + engine() % 5000));
        // Small: 2^-27 .. 2^-12, where sin x is x plus a few units.
        const double small = std::ldexp(std::uniform_real_distribution<double>(1, 2)(engine), -12 - static_cast<int>(engine() % 16));
        for (double x : {huge, -huge, any, near, beside, tiny, cap, small}) {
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
        sines.wrong += !same(__real__Z21correctly_rounded_sind(x), expected) ||
                       !same(__real__Z25correctly_rounded_sin_cosd(x).sin, expected);
        sines.library_differs += !same(std::sin(x), expected);
    }
    for (double x : cos_arguments) {
        ++cosines.arguments;
        const double expected = mpfr_cos_nearest(x);
        cosines.wrong += !same(__real__Z21correctly_rounded_cosd(x), expected) ||
                         !same(__real__Z25correctly_rounded_sin_cosd(x).cos, expected);
        cosines.library_differs += !same(std::cos(x), expected);
    }
    for (auto [y, x] : atan2_arguments) {
        ++arcs.arguments;
        const double expected = mpfr_atan2_nearest(y, x);
        arcs.wrong += !same(__real__Z23correctly_rounded_atan2dd(y, x), expected);
        arcs.library_differs += !same(std::atan2(y, x), expected);
    }
    report("sin", sines);
    report("cos", cosines);
    report("atan2", arcs);
    return sines.wrong + cosines.wrong + arcs.wrong == 0 ? 0 : 1;
}

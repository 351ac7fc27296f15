// The relay between one turtle walk and its painters: every reader sees
// every stroke in order, however many chunks the walk fills, and a reader
// that stops never holds the walker up.
#include "raster/stroke_relay.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr int stroke_count = 200000;  // several times what the relay holds at once

// Stroke i carries i in its start point and its colour.
void walk(stroke_relay& relay)
{
    for (int i = 0; i < stroke_count; ++i) {
        relay.set_color(i % 256, i / 256 % 256, 0, 255);
        relay.stroke_segment(i, 0, i + 1, 0, 1, i % 2 == 0);
    }
    relay.finish();
}

bool is_stroke(const relayed_stroke& s, int i)
{
    return s.x0 == i && s.r == i % 256 && s.g == i / 256 % 256 && s.round_caps == (i % 2 == 0);
}

TEST(StrokeRelay, EveryReaderGetsEveryStrokeInOrder)
{
    constexpr int readers = 3;
    stroke_relay relay(readers);
    std::vector<int> seen(readers, 0), out_of_order(readers, 0);
    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r)
        threads.emplace_back([&, r] {
            relay.read(r, [&](const relayed_stroke& s) {
                if (!is_stroke(s, seen[r]))
                    ++out_of_order[r];
                ++seen[r];
                if (r == 0 && seen[r] % 1000 == 0)  // one slow reader
                    std::this_thread::yield();
            });
        });
    walk(relay);
    for (std::thread& t : threads)
        t.join();
    for (int r = 0; r < readers; ++r) {
        EXPECT_EQ(seen[r], stroke_count) << "reader " << r;
        EXPECT_EQ(out_of_order[r], 0) << "reader " << r;
    }
}

TEST(StrokeRelay, AStoppedReaderHoldsNothingUp)
{
    stroke_relay relay(2);
    int seen = 0;
    std::thread quitter([&] { relay.reader_stopped(0); });
    std::thread reader([&] { relay.read(1, [&](const relayed_stroke& s) { seen += is_stroke(s, seen); }); });
    quitter.join();
    walk(relay);
    reader.join();
    EXPECT_EQ(seen, stroke_count);
}

TEST(StrokeRelay, AnEmptyWalkEndsEveryReader)
{
    stroke_relay relay(2);
    std::vector<std::thread> threads;
    int strokes = 0;
    for (int r = 0; r < 2; ++r)
        threads.emplace_back([&, r] { relay.read(r, [&](const relayed_stroke&) { ++strokes; }); });
    relay.finish();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(strokes, 0);
}

}  // namespace

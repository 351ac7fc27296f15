// selection_pool.h - the bounded list of genome texts that breeding draws from.
//
// Oldest first, copies by value, duplicates kept. An admission appends at the
// back and then drops the front entry if the pool holds more than
// app.breeding.pool_capacity, so it never drops more than one: with capacity 0 the
// pool keeps at most the newest entry (and an admission into an empty pool
// leaves it empty).
#pragma once

#include <string_view>

void add_to_pool(std::string_view genome);

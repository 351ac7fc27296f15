#include "app/selection_pool.h"

#include "app/application.h"

void add_to_pool(std::string_view genome)
{
    // Dropping the oldest before appending keeps the same entries as
    // appending first, without copying a genome that would go at once.
    if (app.breeding.pool.size() >= app.breeding.pool_capacity) {
        if (app.breeding.pool.empty())
            return;
        app.breeding.pool.pop_front();
    }
    app.breeding.pool.emplace_back(genome);
}

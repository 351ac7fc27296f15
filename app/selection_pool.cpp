#include "app/selection_pool.h"

#include "app/application.h"

void add_to_pool(std::string_view genome)
{
    // Dropping the oldest before appending keeps the same entries as
    // appending first, without copying a genome that would go at once.
    if (app.pool.size() >= app.pool_capacity) {
        if (app.pool.empty())
            return;
        app.pool.pop_front();
    }
    app.pool.emplace_back(genome);
}

#include "app/selection_pool.h"

#include "app/application.h"

void add_to_pool(std::string genome)
{
    app.pool.push_back(std::move(genome));
    if (app.pool_capacity < app.pool.size())
        app.pool.pop_front();
}

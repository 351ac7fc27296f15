// library_on_demand.h - a C library opened on its first use, and the
// forwarders that stand for its functions.
//
// Every shared library a program is linked against is mapped and relocated
// at each start, needed or not, and most runs of florama-tool use none of
// the journal's SQLite, the animations' WebP and GIF libraries or MPFR. So
// those are not linked: a file defines, for each function of such a
// library the program calls, a forwarder of the same name (its declaration
// comes from the library's own header, so a wrong signature does not
// compile, and a function called without a forwarder does not link), which
// finds the function in the library opened on first use and calls it.
//
// Code that can fail cleanly asks `has` for the library's functions before
// its first call and tells `missing()` when they are not there; a forwarder
// reached when they are not aborts with that reason. Header only, so that
// libraries of the program that share nothing else can use it.
//
// Usage (in the one file that forwards a library's functions):
//     constinit on_demand_library sqlite{"libsqlite3.so.0", "SQLite"};
//     #define SQLITE_FUNCTIONS(X) X(int, sqlite3_close, (sqlite3 * db), (db)) ...
//     #define SQLITE_FORWARD(...) ON_DEMAND_FORWARD(sqlite, __VA_ARGS__)
//     SQLITE_FUNCTIONS(SQLITE_FORWARD)
//     ... sqlite.has({SQLITE_FUNCTIONS(ON_DEMAND_NAME)}) ...
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>

class on_demand_library {
public:
    // `soname` as the loader finds it ("libsqlite3.so.0"); `owner` names it
    // in messages ("SQLite").
    constexpr on_demand_library(const char* soname, const char* owner) : soname_(soname), owner_(owner) {}
    on_demand_library(const on_demand_library&) = delete;
    on_demand_library& operator=(const on_demand_library&) = delete;

    // The library, opened by the first call on any thread; nullptr when it
    // cannot be.
    void* handle() const
    {
        std::call_once(opened_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
        return handle_;
    }
    // True when the library opens and holds every function named.
    bool has(std::initializer_list<const char*> names) const
    {
        if (!handle())
            return false;
        for (const char* name : names)
            if (!dlsym(handle_, name))
                return false;
        return true;
    }
    // The function `name`; aborts, telling why, when it is not there.
    void* symbol(const char* name) const
    {
        void* const found = handle() ? dlsym(handle_, name) : nullptr;
        if (!found) {
            std::fprintf(stderr, "%s's %s is not there: %s cannot be used\n", owner_, name, soname_);
            std::abort();
        }
        return found;
    }
    // "SQLite's libsqlite3.so.0 cannot be loaded" (or "lacks functions
    // needed", when it loads but `has` is false), for messages.
    std::string missing() const
    {
        return std::string(owner_) + "'s " + soname_ + (handle() ? " lacks functions needed" : " cannot be loaded");
    }

private:
    const char* soname_;
    const char* owner_;
    mutable std::once_flag opened_;
    mutable void* handle_ = nullptr;
};

// A forwarder: the function `name` of `library`, found at its first call (a
// static local, so that is safe on any thread), called with `arguments`.
#define ON_DEMAND_FORWARD(library, result, name, parameters, arguments)                              \
    extern "C" result name parameters                                                                \
    {                                                                                                \
        static const auto function = reinterpret_cast<decltype(&name)>((library).symbol(#name));     \
        return function arguments;                                                                   \
    }

// A function's name, for `has`: X(result, name, parameters, arguments) -> "name",
#define ON_DEMAND_NAME(result, name, parameters, arguments) #name,

// sqlite_library.h - SQLite, opened only when a journal is.
//
// The breeding journal is SQLite's, but most florama-tool commands never
// open one, and a program linked against libsqlite3 loads it at every
// start. So nothing links it: sqlite_library.cpp defines the
// SQLite functions the journal calls as forwarders to libsqlite3.so.0,
// opened on first use (libraries/library_on_demand.h).
//
// Every place that opens a database asks sqlite_ready() first and fails as
// for any journal that cannot be opened, with sqlite_missing()'s reason,
// when the library cannot be loaded.
#pragma once

#include <string>

// Loads libsqlite3.so.0 and every function the forwarders need, once;
// false when the library or any of them is missing. Safe on any thread.
bool sqlite_ready();
// "SQLite's libsqlite3.so.0 cannot be loaded", for messages.
std::string sqlite_missing();

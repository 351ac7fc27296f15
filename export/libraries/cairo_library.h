// cairo_library.h - Cairo, loaded only when a file needs it.
//
// Cairo and the score of libraries it brings (fonts, X, compression) are
// needed only for SVG, PDF and contact sheets, yet a program linked against
// them pays for loading them on every start. So nothing here links Cairo:
// this file defines the Cairo functions the export code calls, each of
// which forwards to libcairo.so.2, opened on first use. The declarations
// come from Cairo's own headers, so a forwarder with the wrong signature
// does not compile, and a Cairo function called without a forwarder does
// not link.
//
// Every entry point that draws with Cairo asks cairo_ready() first and
// fails cleanly (the file is not written) when the library cannot be
// loaded; a forwarder reached without it aborts.
#pragma once

// Loads libcairo.so.2 and every function the forwarders need, once; false
// when the library or any of them is missing. Safe on any thread.
bool cairo_ready();

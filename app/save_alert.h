// save_alert.h - telling the user that a file could not be written.
//
// The alert keeps the program's own words, "No pude escribir el archivo.",
// and names the file and the system's reason on a second line:
//   No pude escribir el archivo.
//   datafile: No space left on device
#pragma once

#include <string>
#include <system_error>

// Shows the alert for `path` (any bytes) and waits for the user to close it.
void alert_unwritable(const std::string& path, std::error_code why);

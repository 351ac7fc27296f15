#include "app/save_alert.h"

#include <FL/fl_ask.H>

void alert_unwritable(const std::string& path, std::error_code why)
{
    // The name goes in as an argument: a "%" in it is no format.
    fl_alert("No pude escribir el archivo.\n%s: %s", path.c_str(), why.message().c_str());
}

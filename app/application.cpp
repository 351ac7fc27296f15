/*
 * Defines the one state object that cells, cycle and commands share.
 */
#include "app/application.h"

application app;

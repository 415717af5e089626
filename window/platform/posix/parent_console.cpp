/*
 * Leaves the streams alone, so callers need no platform check.
 */
#include "platform/parent_console.h"

void reach_parent_console() {}

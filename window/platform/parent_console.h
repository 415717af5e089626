// Help, version and usage errors are text for whoever started the program.
#pragma once

// A Windows desktop program started from a console has no standard output
// or error of its own: it borrows the console's for those not redirected.
// Elsewhere the program has its streams already, and nothing happens.
void reach_parent_console();

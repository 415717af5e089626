// The console's icon: the desktop theme's, else the one drawn for it and
// built into the program.
#pragma once

#include <QIcon>

QIcon console_icon();

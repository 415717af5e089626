#include "console_icon.h"

#include <QString>

// Outside any namespace, as the resource's initialiser is.
static void load_drawn_icon() {
    // The resource lives in a static library: without this reference the
    // linker would leave it out of the program.
    Q_INIT_RESOURCE(console_icon);
}

QIcon console_icon() {
    load_drawn_icon();
    QIcon drawn;
    for (const int size : {16, 32, 48, 64, 128, 256})
        drawn.addFile(QStringLiteral(":/icons/orvo-console-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("orvo-console"), drawn);
}

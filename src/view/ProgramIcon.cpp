#include "view/ProgramIcon.h"

QIcon programIcon() {
    QIcon icon(QStringLiteral(":/ludwen.ico"));
    for (int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/ludwen-%1.png").arg(size), QSize(size, size));
    return icon;
}

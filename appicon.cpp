/*
 * Builds a single QIcon from one resource PNG per listed size.
 */
#include "appicon.h"

QIcon applicationIcon()
{
    QIcon icon;
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/%1/tavro-scan-log.png").arg(size), QSize(size, size));
    return icon;
}

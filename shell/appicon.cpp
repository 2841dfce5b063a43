// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "appicon.h"

#include <QDir>

#include <algorithm>

QIcon applicationIcon()
{
    // Every size the build draws, each in a folder named by its width.
    const QDir icons(QStringLiteral(":/icons"));
    QList<int> sizes;
    for (const QString &folder : icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        sizes << folder.toInt();
    std::sort(sizes.begin(), sizes.end());
    QIcon icon;
    for (int size : sizes)
        icon.addFile(icons.filePath(QStringLiteral("%1/tavro-scan-log.png").arg(size)),
                     QSize(size, size));
    return icon;
}

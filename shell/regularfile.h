// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <QFileInfo>

// A FIFO or a device where a scan log or credential file belongs is none:
// opening it would wait for another process to open its other end, or read
// without end. Symbolic links count as what they point to.
inline bool isRegularFileOrMissing(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

#endif // REGULARFILE_H

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef DATA_H
#define DATA_H

#include <QString>

// One record of the scan log. The field order is the table's column order.
struct Data
{
    QString userName;
    QString computerName;
    QString fileName;
    QString scanTime;
    QString scanResult;
};

// Moved in memory as a block when the record list grows.
Q_DECLARE_TYPEINFO(Data, Q_RELOCATABLE_TYPE);

#endif // DATA_H

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef BENCHLOG_H
#define BENCHLOG_H

#include <QString>

// The scan logs the benchmark generates: records of the scanning service's
// shape, about 150 bytes a line, with Chinese and ASCII file names, the same
// for the same arguments.
namespace BenchLog {

// Writes lines records to path, replacing what was there. Their user names
// come from six texts, or with distinctUsers from that many (user00000 on);
// their computer names from five and their results from three. Variant 1 is
// another log of the same size, line for line: every text of every record
// differs from variant 0's (letters in the other case, the times a year
// later). Ends the process when path cannot be written.
void write(const QString &path, int lines, int distinctUsers = 0, int variant = 0);

} // namespace BenchLog

#endif // BENCHLOG_H

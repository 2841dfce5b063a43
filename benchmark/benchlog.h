// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef BENCHLOG_H
#define BENCHLOG_H

#include <QByteArray>
#include <QString>

class QRandomGenerator;

// The scan logs the benchmark programs load, and the floor they set them
// against.
namespace BenchLog {

// The line numbered number of a generated log, its line end included: the
// service's records, whose user names come from six texts, their computer
// names from five and their results from three; with distinctUsers above 0,
// the user names from that many (user00000 on). Variant 1 is another log of
// the same size, line for line: every text of every record differs from
// variant 0's (letters in the other case, the times a year later).
QByteArray line(QRandomGenerator &random, int number, int distinctUsers, int variant = 0);

// A generated log of lines lines, the same for the same figures, at path.
void write(const QString &path, int lines, int distinctUsers, int variant = 0);

// The floor: the seconds it takes to read each line of the log at path with
// QIODevice::readLine and parse it with Json::Reader (one reader for all
// lines, a fresh value for each, comments collected), nothing else.
double parseOnlySeconds(const QString &path);

} // namespace BenchLog

#endif // BENCHLOG_H

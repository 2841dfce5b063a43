// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef JSONALLOCATIONS_H
#define JSONALLOCATIONS_H

#include "data.h"
#include "enginetestsupport.h"
#include "loadingtuning.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A failed allocation inside the JSON library while the log loads. A program
// that links this replaces malloc: the JSON library allocates the texts of
// its values with it (operator new goes through libstdc++, whose calls are
// left alone). While armed, the calls made from the library's own code are
// counted, and the one of a given number fails, once, as malloc fails when
// memory runs out.
namespace JsonAllocation {

// Counts the JSON library's allocations from now on, the one numbered
// failing (if not 0) failing, until the object ends.
class Counted
{
public:
    explicit Counted(int failing = 0);
    ~Counted();

    // The allocations counted so far, and those that failed.
    int made() const;
    int failed() const;

private:
    Q_DISABLE_COPY(Counted)
};

// The lines of the logs that these tests read: three of the default
// tuning's chunks, so that the calling thread, reading alone, has handed a
// chunk over before an allocation half-way through the log fails.
inline constexpr int logLines = 3 * int(LoadingTuning().chunkLines);
// Writes a log of logLines records to path; the rows of its records.
QList<QStringList> writeLog(const QString &path);

} // namespace JsonAllocation

// The base of the test classes that fail the JSON library's allocations:
// before any case it finds where the library's code lies, and each case
// works in a folder of its own.
class JsonAllocationTest : public TestWithCaseDir
{
    Q_OBJECT

protected:
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }

private slots:
    void initTestCase();
};

#endif // JSONALLOCATIONS_H

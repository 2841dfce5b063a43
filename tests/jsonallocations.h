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

// A failed allocation while the log loads: in the JSON library, or in the
// decoding of the texts of the lines that the direct reading takes. A program
// that links this replaces malloc: the JSON library allocates the texts of
// its values with it (operator new goes through libstdc++, whose calls are
// left alone), and Qt the texts it decodes. While armed, the calls of the
// kind chosen are counted, and the one of a given number fails, once, as
// malloc fails when memory runs out.
namespace JsonAllocation {

enum class Kind {
    // The calls made from the JSON library's own code, on the lines that
    // writeLog writes for it.
    JsonLibrary,
    // The calls made from Qt Core for as many bytes as the decoding of a file
    // name of the lines that writeLog writes for the direct reading asks
    // for: one a line, for its file name.
    Decoding,
};

// Counts the allocations of kind from now on, the one numbered failing (if
// not 0) failing, until the object ends.
class Counted
{
public:
    explicit Counted(int failing = 0, Kind kind = Kind::JsonLibrary);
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
// Writes a log of logLines records to path whose lines take the path of
// kind: for the JSON library each holds a number, which the direct reading
// leaves to it; for the decoding they are of the service's shape, read
// directly. The rows of its records.
QList<QStringList> writeLog(const QString &path, Kind kind);

} // namespace JsonAllocation

Q_DECLARE_METATYPE(JsonAllocation::Kind)

// The base of the test classes that fail allocations of the loading: before
// any case it finds where the JSON library's and Qt Core's code lie and what
// the decoding of a file name asks for, and each case works in a folder of
// its own.
class JsonAllocationTest : public TestWithCaseDir
{
    Q_OBJECT

protected:
    QString logPath() const { return casePath(QStringLiteral("scanAppLog.log")); }

private slots:
    void initTestCase();
};

#endif // JSONALLOCATIONS_H

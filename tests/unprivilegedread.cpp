// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// The scan log engine's part of the cases that need an ordinary user (see
// unprivilegedcase.cpp): when started as root it becomes nobody first.
//
//   nothreads PATH  the scan log at PATH read where no thread can be
//                   started: "records: N"
//
// Exit status: 0 when the case ran, 2 for a wrong command line, 3 when it
// could not be set up (the log not opened, the limit not set), 125 when the
// rights could not be dropped.
#include "enginetestsupport.h"

#include <QCoreApplication>
#include <QFile>

#include <stdio.h>
#include <sys/resource.h>

static bool readWithoutThreads(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const LoadingPath loading(100);
    // The limit counts every process and thread of the real user, this one
    // included: none more can start. It is lifted again afterwards, for the
    // leak check of the sanitizer builds, which starts a thread at exit.
    rlimit saved;
    if (getrlimit(RLIMIT_NPROC, &saved) != 0)
        return false;
    const rlimit noMore = { 1, saved.rlim_max };
    if (setrlimit(RLIMIT_NPROC, &noMore) != 0)
        return false;
    Records records;
    const DebugCapture echo;
    ScanLog::read(file, records);
    if (setrlimit(RLIMIT_NPROC, &saved) != 0)
        return false;
    printf("records: %lld\n", static_cast<long long>(records.records.size()));
    return true;
}

int main(int argc, char *argv[])
{
    if (!dropRootRights())
        return 125;
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2 || arguments.at(0) != QLatin1String("nothreads"))
        return 2;
    if (!readWithoutThreads(arguments.at(1)))
        return 3;
    fflush(stdout);
    return 0;
}

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "paintingthreads.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

// Enough for Qt's fill and scaling functions, which keep buffers of a few
// KiB on the stack; a default stack of 8 MiB a thread would take that much
// of a limited address space each.
const uint paintingStackBytes = 1024 * 1024;
// As many as Qt 6.8 gives the pool it keeps for painting, at most.
const int paintingThreadsCap = 4;

} // namespace

void preparePaintingThreads()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GUI_THREADPOOL"))
        qputenv("QT_NO_GUI_THREADPOOL", "1");
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QThreadPool *pool = QThreadPool::globalInstance();
    // A thread that expired would start again at the next paint.
    pool->setExpiryTimeout(-1);
    pool->setStackSize(paintingStackBytes);
    const int threads = qBound(1, QThread::idealThreadCount(), paintingThreadsCap);
    pool->setMaxThreadCount(threads);
    // Each task holds its thread until all have one, so that every thread
    // starts now; the state outlives this call for the tasks still waking.
    struct Start
    {
        QSemaphore started;
        QSemaphore go;
    };
    const auto start = std::make_shared<Start>();
    for (int i = 0; i < threads; ++i) {
        pool->start([start] {
            start->started.release();
            start->go.acquire();
        });
    }
    // A thread that could not start takes its task with it.
    start->started.tryAcquire(threads, 5000);
    start->go.release(threads);
#endif
}

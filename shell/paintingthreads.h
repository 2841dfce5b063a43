// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef PAINTINGTHREADS_H
#define PAINTINGTHREADS_H

// Qt's raster painting hands the parts of a large fill (or image
// conversion) to threads of a pool and waits for them on a semaphore. A pool
// thread that cannot be started when it is first wanted (a large log having
// used up the address space, say) leaves its part undone and the paint
// waiting for ever. Called once at start-up, before anything is painted: on
// Qt 6.4, whose painting uses the global pool, that pool's few threads start
// at once, small, and are kept for the life of the process; from Qt 6.8,
// whose painting has a pool of its own, Qt is told to paint on the GUI thread
// (QT_NO_GUI_THREADPOOL) unless the environment says otherwise.
void preparePaintingThreads();

#endif // PAINTINGTHREADS_H

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef SINGLEINSTANCE_H
#define SINGLEINSTANCE_H

// One instance per machine: the first process to lock the pid file runs, a
// later one sees the lock and ends. The lock is an fcntl record lock, which
// the system drops with its holder, so a pid file left by a crash blocks
// nobody. Plain POSIX: it runs before Qt exists.

// Takes the single-instance lock on the pid file at path and writes this
// process's id into it. Returns 1 when another process holds the lock and 0
// when this one now holds it; ends the process with status 1 when the file
// cannot be opened or locked for another reason.
int already_running(const char *path);

// Requests an exclusive write lock on the whole file, without waiting.
// Returns what fcntl returns.
int lockfile(int fd);

#endif // SINGLEINSTANCE_H

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "singleinstance.h"

#include <tuple>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <syslog.h>
#include <unistd.h>

int lockfile(int fd)
{
    struct flock lock;
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return fcntl(fd, F_SETLK, &lock);
}

int already_running(const char *path)
{
    const int fd = open(path, O_RDWR | O_CREAT, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH);
    if (fd < 0) {
        syslog(LOG_ERR, "can't open %s: %m\n", path);
        exit(1);
    }
    if (lockfile(fd) < 0) {
        if (errno == EACCES || errno == EAGAIN) {
            syslog(LOG_ERR, "file: %s already locked", path);
            close(fd);
            return 1;
        }
        syslog(LOG_ERR, "can't lock %s: %m\n", path);
        exit(1);
    }
    // Only the holder of the lock rewrites the file. The pid is followed by
    // its NUL, as the tools that read this file expect. The lock alone keeps
    // a second instance out: a pid that cannot be written is no reason to
    // stop, so both results are ignored.
    std::ignore = ftruncate(fd, 0);
    char pid[16];
    snprintf(pid, sizeof pid, "%ld", long(getpid()));
    std::ignore = write(fd, pid, strlen(pid) + 1);
    // fd stays open: closing any descriptor of the file would drop the lock.
    return 0;
}

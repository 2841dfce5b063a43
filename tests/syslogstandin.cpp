// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// The plain declarations: with _FORTIFY_SOURCE, <syslog.h> defines syslog
// inline itself, as a call of __syslog_chk, which the program then calls.
#undef _FORTIFY_SOURCE

#include "syslogstandin.h"

#include <algorithm>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

namespace {

const char *socketPath = nullptr;

__attribute__((format(printf, 2, 0))) void logTo(int priority, const char *format,
                                                 va_list arguments)
{
    if (!socketPath) {
        vsyslog(priority, format, arguments);
        return;
    }
    // %m reads errno, which the calls before the formatting may change.
    const int error = errno;
    if ((priority & LOG_FACMASK) == 0)
        priority |= LOG_USER;
    char message[2048];
    const int prefix = snprintf(message, sizeof message, "<%d>", priority);
    errno = error;
    const int text =
        vsnprintf(message + prefix, sizeof message - size_t(prefix), format, arguments);
    if (text < 0)
        return;
    const size_t size = std::min(sizeof message - 1, size_t(prefix) + size_t(text));

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sendto(fd, message, size, 0, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    close(fd);
    errno = error;
}

} // namespace

void sendSyslogTo(const char *path)
{
    socketPath = path;
}

extern "C" void syslog(int priority, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logTo(priority, format, arguments);
    va_end(arguments);
}

// What a call of syslog becomes in code built with _FORTIFY_SOURCE, as the
// Debian package's build is. The name is the C library's own.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
extern "C" __attribute__((format(printf, 3, 4))) void __syslog_chk(int priority, int,
                                                                   const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logTo(priority, format, arguments);
    va_end(arguments);
}

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Takes the single-instance lock as the program does at its start, says so
// on standard output and holds it until its standard input is closed.
//
//   lockholder PIDFILE [SYSLOGSOCKET]
//
// With a socket, what it logs goes there (see syslogstandin.h).
#include "singleinstance.h"
#include "syslogstandin.h"

#include <stdio.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2 && argc != 3)
        return 2;
    if (argc == 3)
        sendSyslogTo(argv[2]);
    if (already_running(argv[1]))
        return 0;
    printf("locked\n");
    fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 0;
}

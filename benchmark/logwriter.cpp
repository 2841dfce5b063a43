// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Appends a record to the scan log at its argument every 2 ms until it is
// killed, as the scanning service does while the viewer reads the log. A
// program of its own, so that the viewer it runs beside shares nothing with
// it.
#include <fcntl.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 2)
        return 2;
    const int log = open(argv[1], O_WRONLY | O_APPEND | O_CLOEXEC);
    if (log < 0)
        return 1;
    const char record[] =
        R"({"userName":"operator","computerName":"PRINT-SERVER","fileName":"written_while_read.pdf","scanTime":"2026-12-31 12:00:00","scanResult":"save success"})"
        "\n";
    const timespec interval{ 0, 2000000 };
    while (write(log, record, strlen(record)) > 0)
        nanosleep(&interval, nullptr);
    return 1;
}

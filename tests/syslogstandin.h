// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef SYSLOGSTANDIN_H
#define SYSLOGSTANDIN_H

// The test programs that run the single-instance check (lockholder,
// unprivilegedcase) define syslog themselves, in place of the C library's,
// so that a test can take the messages on a socket of its own. The program
// itself logs through the C library, whose syslog writes to /dev/log and
// nowhere else: that socket belongs to the system's logger, and the program
// has no run-time setting to point it elsewhere.
//
// From this call on, each message goes to the datagram socket at path, as
// the C library would write it to /dev/log but for the time stamp: "<11>"
// for LOG_ERR of the default facility, then the formatted text. Until then,
// and with a null path, messages go to the C library's syslog.
void sendSyslogTo(const char *path);

#endif // SYSLOGSTANDIN_H

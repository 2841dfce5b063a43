// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef SYSLOGLISTENER_H
#define SYSLOGLISTENER_H

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>

// Stands in for the system logger on a datagram socket of its own at path,
// which any user may write to, while it lives (the test programs send their
// syslog messages there, see syslogstandin.h), and keeps every message that
// arrives. It reads all the time, since a full queue would block the
// processes that log.
class SyslogListener
{
public:
    explicit SyslogListener(const QString &path);
    ~SyslogListener();

    // False when the socket could not be made.
    bool isListening() const { return fd >= 0; }
    QStringList messages() const;
    // Waits up to timeoutMs for a message that contains text.
    bool waitFor(const QString &text, int timeoutMs = 5000) const;

private:
    void run();

    QByteArray path;
    int fd = -1;
    std::atomic<bool> stopping{ false };
    std::thread reader;
    mutable QMutex mutex;
    QStringList received;
};

#endif // SYSLOGLISTENER_H

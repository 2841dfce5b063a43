#ifndef SYSLOGLISTENER_H
#define SYSLOGLISTENER_H

#include <QMutex>
#include <QStringList>

#include <atomic>
#include <thread>

// Stands in for the system logger: binds /dev/log while it lives, when the
// machine has no logger there, and keeps every message that arrives. It reads
// all the time, since a full queue would block the processes that log.
class SyslogListener
{
public:
    SyslogListener();
    ~SyslogListener();

    // False where /dev/log belongs to the system's own logger (or cannot be made).
    bool isListening() const { return fd >= 0; }
    QStringList messages() const;
    // Waits up to timeoutMs for a message that contains text.
    bool waitFor(const QString &text, int timeoutMs = 5000) const;

private:
    void run();

    int fd = -1;
    std::atomic<bool> stopping{ false };
    std::thread reader;
    mutable QMutex mutex;
    QStringList received;
};

#endif // SYSLOGLISTENER_H

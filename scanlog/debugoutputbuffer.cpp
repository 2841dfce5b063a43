// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "debugoutputbuffer.h"

#include <QLoggingCategory>
#include <QMutex>

#include <stdio.h>

namespace {

const qsizetype blockSize = qsizetype(64) * 1024;

// What the buffer in charge has gathered, shared with the message handler,
// which may be called on any thread. It is made when first used, not when
// the program starts. (Q_GLOBAL_STATIC would do the same, but under
// ThreadSanitizer g++ warns of the fence in its destructor, and CI makes
// warnings errors.)
struct PendingOutput
{
    QMutex mutex;
    QByteArray bytes;
    bool gathering = false;
    QtMessageHandler defaultHandler = nullptr;

    // Called with the mutex held.
    void write()
    {
        if (bytes.isEmpty())
            return;
        fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        fflush(stderr);
        bytes.truncate(0);
    }
};

PendingOutput &pendingOutput()
{
    static PendingOutput pending;
    return pending;
}

// Qt as this platform builds it has no system log sink: its default handler
// formats each message with the message pattern and writes it, in the
// locale's encoding and with a line end, to standard error. This does the
// same, into the pending block.
void bufferMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    PendingOutput &pending = pendingOutput();
    QMutexLocker locker(&pending.mutex);
    if (!pending.gathering || type != QtDebugMsg) {
        pending.write();
        locker.unlock();
        pending.defaultHandler(type, context, message);
        return;
    }
    const QString formatted = qFormatLogMessage(type, context, message);
    // A pattern that leaves nothing prints nothing, as in Qt's own handler.
    if (formatted.isNull())
        return;
    pending.bytes += formatted.toLocal8Bit();
    pending.bytes += '\n';
    if (pending.bytes.size() >= blockSize)
        pending.write();
}

} // namespace

DebugOutputBuffer::DebugOutputBuffer()
    : silent(!QLoggingCategory::defaultCategory()->isDebugEnabled())
    , localIsUtf8(QStringLiteral("\u00e9\u6587").toLocal8Bit() == "\xc3\xa9\xe6\x96\x87")
{
    // Installing a handler answers with the one it replaces, and with Qt's
    // default handler itself when none was installed: this finds both.
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    const QtMessageHandler qtDefault = qInstallMessageHandler(current);
    if (current != qtDefault)
        return;
    {
        PendingOutput &pending = pendingOutput();
        QMutexLocker locker(&pending.mutex);
        pending.defaultHandler = qtDefault;
        pending.bytes.reserve(blockSize + 4096);
        pending.gathering = true;
    }
    replaced = qInstallMessageHandler(bufferMessage);

    // The message pattern can add the time, the thread or the place of the
    // call, and the logging rules can turn debug messages off: a probe with
    // a context of its own shows whether a message prints as its bare text.
    // Two texts: a pattern of fixed text may happen to print the first.
    const QMessageLogContext probe("probe.cpp", 1, "void probe()", "default");
    const auto printsBare = [&probe](const QString &text) {
        return qFormatLogMessage(QtDebugMsg, probe, text) == text;
    };
    plain = QLoggingCategory::defaultCategory()->isDebugEnabled()
        && printsBare(QStringLiteral("probe")) && printsBare(QStringLiteral("second probe"));
    emptyPrintsLine = !qFormatLogMessage(QtDebugMsg, probe, QString::asprintf("%s", "")).isNull();
}

QByteArray DebugOutputBuffer::plainOutput(const QString &message) const
{
    if (silent || (message.isEmpty() && !emptyPrintsLine))
        return QByteArray();
    QByteArray bytes = message.toLocal8Bit();
    bytes += '\n';
    return bytes;
}

void DebugOutputBuffer::addPlainOutputOfUtf8(QByteArray &bytes, QByteArrayView utf8) const
{
    if (silent)
        return;
    // Valid UTF-8 comes out as it went in: no need to decode and encode it.
    if (!localIsUtf8 || !utf8.isValidUtf8()) {
        bytes += plainOutput(QString::fromUtf8(utf8));
        return;
    }
    if (utf8.isEmpty() && !emptyPrintsLine)
        return;
    bytes += utf8;
    bytes += '\n';
}

void DebugOutputBuffer::addPlainOutput(const QByteArray &bytes)
{
    PendingOutput &pending = pendingOutput();
    QMutexLocker locker(&pending.mutex);
    pending.bytes += bytes;
    if (pending.bytes.size() >= blockSize)
        pending.write();
}

DebugOutputBuffer::~DebugOutputBuffer()
{
    if (!replaced)
        return;
    {
        // A message that arrives from here on goes straight out.
        PendingOutput &pending = pendingOutput();
        QMutexLocker locker(&pending.mutex);
        pending.write();
        pending.bytes.squeeze();
        pending.gathering = false;
    }
    qInstallMessageHandler(replaced);
}

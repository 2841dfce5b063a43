// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef DEBUGOUTPUTBUFFER_H
#define DEBUGOUTPUTBUFFER_H

#include <QByteArray>
#include <QString>

// While it lives, the debug messages that Qt's default message handler would
// write to standard error one by one (a write and a flush each) are gathered
// and written in blocks: the same bytes, in the same order. Warnings and worse
// go out at once, after the debug messages gathered before them. A message
// handler that someone installed stays in place and sees every message as it
// comes. One buffer works at a time; a nested one leaves the outer in charge.
class DebugOutputBuffer
{
public:
    DebugOutputBuffer();
    ~DebugOutputBuffer();

    // True when this buffer is in charge and a debug message reaches
    // standard error as nothing but its text in the local 8-bit encoding and
    // a line end, or when debug messages reach nothing at all (the logging
    // rules turn them off: Qt drops them before any handler): its bytes can
    // then be made anywhere, by plainOutput.
    bool takesPlainOutput() const { return plain || silent; }
    // Debug messages print nothing: their plain output is no bytes.
    bool printsNothing() const { return silent; }
    // The bytes of a debug message with the text message. Safe on any thread.
    QByteArray plainOutput(const QString &message) const;
    // Adds to bytes those of a debug message with the text that utf8 reads
    // as. Safe on any thread.
    void addPlainOutputOfUtf8(QByteArray &bytes, QByteArrayView utf8) const;
    // Adds bytes made by plainOutput, as if their messages had been sent.
    void addPlainOutput(const QByteArray &bytes);

private:
    Q_DISABLE_COPY(DebugOutputBuffer)

    // The handler to put back, or nullptr when nothing was replaced.
    QtMessageHandler replaced = nullptr;
    bool plain = false;
    const bool silent;
    // An empty message prints nothing with some message patterns.
    bool emptyPrintsLine = true;
    // Text reaches standard error as UTF-8, as Qt's local 8-bit encoding is
    // on Unix.
    const bool localIsUtf8;
};

#endif // DEBUGOUTPUTBUFFER_H

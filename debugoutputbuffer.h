#ifndef DEBUGOUTPUTBUFFER_H
#define DEBUGOUTPUTBUFFER_H

#include <QtGlobal>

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

private:
    Q_DISABLE_COPY(DebugOutputBuffer)

    // The handler to put back, or nullptr when nothing was replaced.
    QtMessageHandler replaced = nullptr;
};

#endif // DEBUGOUTPUTBUFFER_H

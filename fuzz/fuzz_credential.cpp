// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// libFuzzer target: credential file bytes -> stored credential. Whatever the
// file holds, reading it must not crash or hang, and a file of two bytes or
// more is never rewritten.
#include "fuzzsupport.h"
#include "logindialog.h"

#include <QFile>

#include <stdint.h>
#include <stdlib.h>

static LoginDialog *dialog;
static QString credentialPath;

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    credentialPath = startFuzzing((*argv)[0], "auth");
    dialog = new LoginDialog(credentialPath);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    QFile file(credentialPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        abort();
    file.close();

    dialog->load(credentialPath);
    if (size > 1) {
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != content)
            abort();
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

// Writes the credential file that a new installation starts with, at the path
// given as the only argument. The viewer's own code writes it, as it does
// when the program finds no credential file, so the file has its layout.
#include "credentialfile.h"

#include <QFile>

#include <stdio.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    QFile::remove(path); // an older build's file, with other settings
    if (!CredentialFile::create(path)) {
        fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef CREDENTIALFILE_H
#define CREDENTIALFILE_H

#include <QByteArray>
#include <QString>

// The credential file: a JSON object whose "userName" member holds the user
// name and whose "password" member holds the Base64 of the password. The
// program only reads it, except that it writes the initial credential where
// the file is missing or holds at most one byte.
namespace CredentialFile {

struct Credential
{
    QString userName;
    QString password;
};

enum class ReadResult {
    Read,
    CannotOpen,  // not a regular file, or not readable
    CannotParse, // not JSON, or not a credential
};

// True when the file at path holds no credential and is to be created:
// it is missing or at most one byte long (a lone line end, say).
bool needsCreating(const QString &path);

// Reads the credential of the file at path into credential, which is left
// as it was unless the result is Read.
ReadResult read(const QString &path, Credential &credential);

// The credential of a document, as read from the file; false when the
// document is not JSON or its root or members are no credential's.
bool parse(const QByteArray &document, Credential &credential);

// Writes the initial credential of the installation into the file at path,
// which may be missing or a file of at most one byte; the file is readable
// by its owner only. False when it cannot be written.
bool create(const QString &path);

} // namespace CredentialFile

#endif // CREDENTIALFILE_H

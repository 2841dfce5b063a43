// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "credentialfile.h"

#include "installsettings.h"
#include "regularfile.h"

#include <QFile>
#include <QTextStream>

#include <json/json.h>

#include <tuple>

#include <sys/stat.h>

namespace CredentialFile {

bool needsCreating(const QString &path)
{
    const QFile file(path);
    return !file.exists() || file.size() <= 1;
}

// The file's text is taken one byte per character (Latin-1), both ways, so
// that every byte of the user name and of the decoded password stays a
// character of its own and is compared as it is. Decoding it as UTF-8 would
// change which of the existing files let whom in, and would turn every byte
// sequence that is not UTF-8 into the same replacement character, so that
// different passwords would compare equal.
static QString latin1(const std::string &bytes)
{
    return QString::fromLatin1(bytes.c_str());
}

ReadResult read(const QString &path, Credential &credential)
{
    QFile file(path);
    if (!isRegularFileOrMissing(path) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ReadResult::CannotOpen;
    QString text;
    while (!file.atEnd())
        text += QString::fromLatin1(file.readLine().constData());
    return parse(text.toLatin1(), credential) ? ReadResult::Read : ReadResult::CannotParse;
}

// A credential's root is an object (or null, which reads like an empty
// object) and both members hold plain values.
static bool holdsCredential(const Json::Value &root)
{
    if (!root.isObject() && !root.isNull())
        return false;
    for (const char *key : { "userName", "password" }) {
        const Json::Value &member = root[key];
        if (member.isArray() || member.isObject())
            return false;
    }
    return true;
}

bool parse(const QByteArray &document, Credential &credential)
{
    QByteArray json = document;
    // Editors may start a hand-edited file with a byte-order mark.
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);

    Json::Value root;
    Json::Reader reader;
    try {
        if (!reader.parse(json.toStdString(), root, true) || !holdsCredential(root))
            return false;
    } catch (const Json::Exception &) {
        return false; // nesting past the reader's limit
    }
    credential.userName = latin1(root["userName"].asString());
    const QByteArray encoded = latin1(root["password"].asString()).toLatin1();
    credential.password = QString::fromLatin1(QByteArray::fromBase64(encoded).constData());
    return true;
}

bool create(const QString &path)
{
    // A file of 0 or 1 byte is replaced in place (through a link, if that is
    // what the path is). A new file is created only where nothing is, never
    // through a link, which would write the credential wherever it points.
    const QIODevice::OpenMode replaceOrCreate =
        QFile::exists(path) ? QIODevice::ExistingOnly : QIODevice::NewOnly;
    // The password is only Base64-encoded: no other user may read the file.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(path);
    if (!isRegularFileOrMissing(path)
        || !file.open(QIODevice::WriteOnly | QIODevice::Text | replaceOrCreate, ownerOnly))
        return false;
    // Only a file we may write gets the owner-only mode. Where the mode is
    // not ours to change, the file is written all the same.
    std::ignore = fchmod(file.handle(), S_IRUSR | S_IWUSR);
    Json::Value root;
    root["userName"] = InstallSettings::initialUserName();
    root["password"] = QByteArray(InstallSettings::initialPassword()).toBase64().constData();
    // The layout that the people and tools who edit this file by hand know.
    Json::StyledWriter writer;
    QTextStream out(&file);
    out << QString::fromLatin1(writer.write(root).c_str()) << Qt::endl;
    return true;
}

} // namespace CredentialFile

#include "logindialog.h"
#include "ui_logindialog.h"

#include "regularfile.h"

#include <QDebug>
#include <QMessageBox>
#include <QTextStream>

#include <json/json.h>

#include <sys/stat.h>

LoginDialog::LoginDialog(QWidget *parent, const QString &credentialPath)
    : QDialog(parent)
    , ui(new Ui::LoginDialog)
    , credentialPath(credentialPath)
{
    ui->setupUi(this);
    load(credentialPath);
}

LoginDialog::~LoginDialog()
{
    delete ui;
}

void LoginDialog::load(QString path)
{
    QFile file(path);
    // A file of a single byte (a lone line end, say) holds no credential.
    if (file.exists() && file.size() > 1)
        readCredential(file);
    else
        createCredential(file);
}

// The credential is readable only if the root is an object (or null, which
// reads like an empty object) and both members hold plain values.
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

void LoginDialog::readCredential(QFile &file)
{
    if (!isRegularFileOrMissing(file.fileName()) || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Can't open the file!" << Qt::endl;
        return;
    }
    QString text;
    while (!file.atEnd())
        text += QString::fromLatin1(file.readLine().constData());
    QByteArray document = text.toLatin1();
    // Editors may start a hand-edited file with a byte-order mark.
    if (document.startsWith("\xEF\xBB\xBF"))
        document.remove(0, 3);

    Json::Value root;
    Json::Reader reader;
    bool parsed = false;
    try {
        parsed = reader.parse(document.toStdString(), root, true) && holdsCredential(root);
    } catch (const Json::Exception &) {
        // Nesting past the reader's limit; the file counts as unparsable.
    }
    if (!parsed) {
        qDebug() << "parse fail";
        return;
    }
    storedUserName = QString::fromLatin1(root["userName"].asString().c_str());
    const QByteArray encoded = QString::fromLatin1(root["password"].asString().c_str()).toLatin1();
    storedPassword = QString::fromLatin1(QByteArray::fromBase64(encoded).constData());
}

void LoginDialog::createCredential(QFile &file)
{
    const QString path = file.fileName();
    // A file of 0 or 1 byte is replaced in place (through a link, if that is
    // what the path is). A new file is created only where nothing is, never
    // through a link, which would write the credential wherever it points.
    const QIODevice::OpenMode replaceOrCreate =
        QFile::exists(path) ? QIODevice::ExistingOnly : QIODevice::NewOnly;
    // The password is only Base64-encoded: no other user may read the file.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!isRegularFileOrMissing(path)
        || !file.open(QIODevice::WriteOnly | QIODevice::Text | replaceOrCreate, ownerOnly)) {
        qDebug() << "Open failed." << Qt::endl;
        return;
    }
    // Only a file we may write gets the owner-only mode. Where the mode is
    // not ours to change, the file is written all the same.
    fchmod(file.handle(), S_IRUSR | S_IWUSR);
    Json::Value root;
    root["userName"] = InstallSettings::initialUserName();
    root["password"] = QByteArray(InstallSettings::initialPassword()).toBase64().constData();
    // The layout that the people and tools who edit this file by hand know.
    Json::StyledWriter writer;
    QTextStream out(&file);
    out << QString::fromLatin1(writer.write(root).c_str()) << Qt::endl;
}

void LoginDialog::on_login_clicked()
{
    load(credentialPath);
    const QString userName = ui->txt_userName->text();
    const QString password = ui->txt_password->text();
    if (!password.isEmpty() && !userName.isEmpty() && userName == storedUserName
        && password == storedPassword) {
        accept();
        return;
    }
    QMessageBox::warning(this, tr("warning"), tr("access denine!"), QMessageBox::Yes,
                         QMessageBox::NoButton);
    ui->txt_userName->clear();
    ui->txt_password->clear();
    ui->txt_userName->setFocus(Qt::OtherFocusReason);
}

void LoginDialog::on_cancel_clicked()
{
    close();
}

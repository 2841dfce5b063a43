// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef LOGINDIALOG_H
#define LOGINDIALOG_H

#include <QDialog>

QT_BEGIN_NAMESPACE
namespace Ui {
class LoginDialog;
}
QT_END_NAMESPACE

// Asks for the user name and password of the credential file and accepts
// only those. The file is read again at every attempt.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // The login of the installed credential file, as the program asks for it.
    explicit LoginDialog(QWidget *parent = nullptr);
    explicit LoginDialog(const QString &credentialPath, QWidget *parent = nullptr);
    ~LoginDialog() override;

    // Reads the credential file at path into the stored credential, or creates
    // it with the initial credential when it is missing or at most one byte long.
    void load(const QString &path);

    const QString &currentUserName() const { return storedUserName; }
    const QString &currentPassword() const { return storedPassword; }

private slots:
    void on_login_clicked();
    void on_cancel_clicked();

private:
    QString storedUserName;
    QString storedPassword;
    Ui::LoginDialog *ui;
    const QString credentialPath;
};

#endif // LOGINDIALOG_H

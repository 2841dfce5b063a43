#include "logindialog.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // Both windows read their files now, before the login runs; the main
    // window is shown only after an accepted login.
    LoginDialog login;
    MainWindow window;

    int status = 0;
    if (login.exec() == QDialog::Accepted) {
        window.show();
        status = app.exec();
    }
    return status;
}

// Writes the credential file that a new installation starts with, at the path
// given as the only argument. The login dialog writes it, as it does when the
// program finds no credential file, so the file has the viewer's own layout.
#include "logindialog.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <stdio.h>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    // Run during the build, where there is no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString path = QFile::decodeName(argv[1]);
    QFile::remove(path); // an older build's file, with other settings
    LoginDialog dialog(nullptr, path);
    if (!QFile::exists(path) || QFileInfo(path).size() <= 1) {
        fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}

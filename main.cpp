// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "appfont.h"
#include "appicon.h"
#include "installsettings.h"
#include "logindialog.h"
#include "mainwindow.h"
#include "paintingthreads.h"
#include "singleinstance.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // A second instance ends here, before Qt or any window exists.
    if (already_running(InstallSettings::pidFilePath()))
        return 0;

    // On a Wayland session the program is a Wayland client, whose text stays
    // as sharp as under X11 at a scale of 1.5 or 2 (XWayland would draw it
    // at 1 and let the compositor stretch it); through XWayland only where
    // Qt's Wayland plugin is missing or no compositor answers. Elsewhere an
    // X11 program, whatever the session type says.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb" : "wayland;xcb");
    QApplication app(argc, argv);
    // Before the log is read: painting must never wait for a thread that
    // the memory the log takes leaves no room for.
    preparePaintingThreads();
    // The launcher's name, by which the desktop matches the windows to the
    // launcher and its icon (on Wayland, the application id).
    QGuiApplication::setDesktopFileName(QStringLiteral("tavro-scan-log"));
    QApplication::setWindowIcon(applicationIcon());

    QFont font;
    GetAppFont(font);
    QApplication::setFont(font);

    // Without the catalogues the interface shows its English texts, so
    // whether they loaded does not matter. Qt's own catalogue gives the
    // message boxes' standard buttons their Chinese texts.
    QTranslator qtTranslator;
    (void)qtTranslator.load(QStringLiteral(":/translations/qtbase_zh_CN.qm"));
    QCoreApplication::installTranslator(&qtTranslator);
    QTranslator translator;
    (void)translator.load(QStringLiteral(":/setting/ui.qm"));
    QCoreApplication::installTranslator(&translator);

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

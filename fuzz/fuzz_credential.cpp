// libFuzzer target: credential file bytes -> stored credential. Whatever the
// file holds, reading it must not crash or hang, and a file of two bytes or
// more is never rewritten.
#include "logindialog.h"

#include <QApplication>
#include <QDir>

#include <stdint.h>
#include <stdlib.h>

static LoginDialog *dialog;
static QString credentialPath;

static QString scratchDir;

static void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

static void removeScratchDir()
{
    QDir(scratchDir).removeRecursively();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char *qtArgv[] = { (*argv)[0], nullptr };
    (void)argc;
    new QApplication(qtArgc, qtArgv);
    qInstallMessageHandler(quiet);

    QByteArray dir = QDir::tempPath().toLocal8Bit() + "/fuzz-credential-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    scratchDir = QString::fromLocal8Bit(dir);
    atexit(removeScratchDir);
    credentialPath = QString::fromLocal8Bit(dir) + QStringLiteral("/auth");
    dialog = new LoginDialog(nullptr, credentialPath);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    QFile file(credentialPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        abort();
    file.close();

    dialog->load(credentialPath);
    if (size > 1) {
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != content)
            abort();
    }
    return 0;
}

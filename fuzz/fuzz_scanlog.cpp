// libFuzzer target: scan log bytes -> records and table. Whatever the file
// holds, loading must not crash, hang or leave the records and the table
// disagreeing.
#include "mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>

#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

static MainWindow *window;
static QTableWidget *table;
static QString logPath;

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

    QByteArray dir = QDir::tempPath().toLocal8Bit() + "/fuzz-scanlog-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    scratchDir = QString::fromLocal8Bit(dir);
    atexit(removeScratchDir);
    logPath = QString::fromLocal8Bit(dir) + QStringLiteral("/scanAppLog.log");
    window = new MainWindow(nullptr, logPath);
    table = window->findChild<QTableWidget *>(QStringLiteral("showTable"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        abort();
    file.close();

    window->load(logPath);
    const QList<Data> &records = window->loadedRecords();
    if (table->rowCount() != records.size() || table->columnCount() != 5)
        abort();
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 2)->text() != records.at(row).fileName)
            abort();
    return 0;
}

// libFuzzer target: scan log bytes -> records and table. Whatever the file
// holds, loading must not crash, hang or leave the records and the table
// disagreeing.
#include "fuzzsupport.h"
#include "mainwindow.h"

#include <QTableWidget>

#include <stdint.h>
#include <stdlib.h>

static MainWindow *window;
static QTableWidget *table;
static QString logPath;

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    logPath = startFuzzing((*argv)[0], "scanAppLog.log");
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

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "paintingthreads.h"

#include <QImage>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

#include <stdio.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

// Painting goes on where no thread can be started any more, as when a large
// log has taken up the address space: Qt's raster engine must not wait for
// pool threads that never start. A paint that waits for ever ends the case
// at QtTest's time limit.
class TestPaintingThreads : public QObject
{
    Q_OBJECT

private slots:
    void paintsWhereNoThreadStarts();
};

namespace {

// The bytes the process maps now.
qint64 mappedBytes()
{
    FILE *statm = fopen("/proc/self/statm", "re");
    unsigned long long pages = 0;
    if (statm) {
        if (fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        fclose(statm);
    }
    return qint64(pages) * sysconf(_SC_PAGESIZE);
}

bool threadStarts()
{
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

} // namespace

void TestPaintingThreads::paintsWhereNoThreadStarts()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer maps its own memory as it goes: an address-space limit stops it");
#endif
    preparePaintingThreads();
    // Made before the limit: the paint itself then needs little.
    QImage image(1200, 1200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 160, 128), 3));

    rlimit saved;
    QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);
    rlimit tight = saved;
    // Less than a thread's stack is left.
    tight.rlim_cur = rlim_t(mappedBytes() + 6 * 1024 * 1024);
    QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
    const auto restore = qScopeGuard([&saved] { setrlimit(RLIMIT_AS, &saved); });
    QVERIFY2(!threadStarts(), "a thread still starts under the limit");

    // Lines that cross many scan lines: their fills are split among threads
    // where the engine has a pool to give them to.
    for (int x = 0; x < 1200; x += 100)
        painter.drawLine(x, 0, 1199 - x, 1199);
    painter.end();
    QCOMPARE(QColor(image.pixel(600, 600)).blue() > QColor(image.pixel(600, 600)).red(), true);
}

QTEST_MAIN(TestPaintingThreads)
#include "tst_paintingthreads.moc"

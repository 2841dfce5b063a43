// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "benchlog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <json/json.h>

#include <cctype>

// Builds the variant 0 text first and applies variant 1 to the finished bytes, so both variants
// take the same draws from random and logs written from one seed stay paired line for line.
QByteArray BenchLog::line(QRandomGenerator &random, int number, int distinctUsers, int variant)
{
    static const char *const users[] = { "zhangsan", "lisi",     "wangwu",
                                         "operator", "zhao.liu", "chen_ming" };
    static const char *const computers[] = { "FINANCE-PC01", "HR-LAPTOP", "RECEPTION",
                                             "PRINT-SERVER", "DESIGN-MAC07" };
    static const char *const names[] = { "发票",    "合同扫描件", "报销单",       "scan",
                                         "invoice", "会议纪要",   "passport-copy" };
    static const char *const extensions[] = { "pdf", "jpg", "tif", "png" };
    // The repeated entries weight the draw: bounded(5) gives "save success" for three of its five
    // values.
    static const char *const results[] = { "save success", "save success", "save success",
                                           "save faile", "scan faile" };

    // Records lie 7 seconds apart. Number 20000 gives second 140000, written as 2026-01-02
    // 14:53:20. The day wraps after 28, so the date exists in any month, but the month steps every
    // 30 days, so times do not rise throughout a long log.
    const int second = number * 7;
    // The first arg call fills %1 to %3 together; each later one fills the lowest number left, so
    // the order of the calls must follow %4 to %11.
    QByteArray line =
        QStringLiteral(
            R"({"userName":"%1","computerName":"%2","fileName":"%3_%4.%5","scanTime":"2026-%6-%7 %8:%9:%10","scanResult":"%11"})"
            "\n")
            .arg(distinctUsers > 0 ? QStringLiteral("user%1").arg(random.bounded(distinctUsers), 5,
                                                                  10, QLatin1Char('0'))
                                   : QLatin1String(users[random.bounded(6)]),
                 QLatin1String(computers[random.bounded(5)]),
                 QString::fromUtf8(names[random.bounded(7)]))
            .arg(number, 7, 10, QLatin1Char('0'))
            .arg(QLatin1String(extensions[random.bounded(4)]))
            .arg(1 + (second / 2592000) % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + (second / 86400) % 28, 2, 10, QLatin1Char('0'))
            .arg((second / 3600) % 24, 2, 10, QLatin1Char('0'))
            .arg((second / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(second % 60, 2, 10, QLatin1Char('0'))
            .arg(QLatin1String(results[random.bounded(5)]))
            .toUtf8();
    if (variant == 1) {
        // Starting at the first colon passes over the first member's name; each comma then jumps
        // to the next colon. This relies on no text holding a comma. Flipping bit 0x20 switches an
        // ASCII letter's case, 'z' (0x7A) to 'Z' (0x5A), without changing the line's length.
        const qsizetype values = line.indexOf(':');
        for (qsizetype at = values; at < line.size(); ++at) {
            // The texts, not the members' names before each colon.
            if (line[at] == ',')
                at = line.indexOf(':', at);
            else if (std::isalpha(uchar(line[at])))
                line[at] = char(line[at] ^ 0x20);
        }
        // The time holds no letters to switch, so its year is changed instead; the opening quote
        // ties the match to the start of a text.
        line.replace("\"2026-", "\"2027-");
    }
    return line;
}

void BenchLog::write(const QString &path, int lines, int distinctUsers, int variant)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // One generator with a fixed seed serves the whole file: seeding it again for each line would
    // repeat the same draws in every record.
    QRandomGenerator random(20261218);
    for (int i = 0; i < lines; ++i)
        file.write(line(random, i, distinctUsers, variant));
}

double BenchLog::parseOnlySeconds(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QElapsedTimer clock;
    clock.start();
    int parsed = 0;
    Json::Reader reader;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        Json::Value value;
        parsed += reader.parse(line.constData(), line.constData() + line.size(), value, true);
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    // A log that did not open counts as at its end at once, so it stops here too instead of giving
    // a time near zero.
    if (parsed == 0)
        qFatal("nothing parsed");
    return seconds;
}

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "enginetestsupport.h"
#include "localetext.h"

#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <langinfo.h>

// The scan log's text is decoded in the locale's encoding.
class TestLocaleText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the first test, which the GB18030 row depends on: its locale
    // exists only afterwards.
    void initTestCase();
    void cleanupTestCase();
    void decodesInTheLocalesEncoding_data();
    void decodesInTheLocalesEncoding();
    void utf8LocaleReadsAsQtsLocal8Bit_data();
    void utf8LocaleReadsAsQtsLocal8Bit();

private:
    // Holds the compiled locale and the log. It is removed with the test object, so LOCPATH stays
    // valid through all tests.
    QTemporaryDir dir;
};

void TestLocaleText::initTestCase()
{
    QVERIFY(dir.isValid());
    // A GB18030 locale of our own, so the machine needs none installed.
    QProcess localedef;
    // The slash in the output path makes localedef write there and not into the system's locales.
    // The last part of the path is the name setlocale later looks up.
    localedef.start(
        QStringLiteral("localedef"),
        { "-i", "zh_CN", "-f", "GB18030", dir.filePath(QStringLiteral("zh_CN.GB18030")) });
    // This also fails when localedef cannot be started.
    QVERIFY(localedef.waitForFinished(60000));
    QVERIFY2(localedef.exitCode() == 0, localedef.readAllStandardError().constData());
    // Has to be set before setlocale asks for the new locale.
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
}

void TestLocaleText::cleanupTestCase()
{
    // A failed check returns from its test at once and can leave another locale set.
    setlocale(LC_ALL, "C");
}

void TestLocaleText::decodesInTheLocalesEncoding_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("locale");
    // The name nl_langinfo must report, proving that the intended locale is in force before the
    // log is read.
    QTest::addColumn<QByteArray>("codeset");
    QTest::addColumn<QByteArray>("fileName");

    const QString name = QStringLiteral("扫描文件.pdf");
    QTest::newRow("GB18030") << QByteArray("zh_CN.GB18030") << QByteArray("GB18030")
                             << QByteArray(QStringEncoder("GB18030").encode(name));
    // The codeset here is plain ASCII, yet the bytes must still be read as UTF-8.
    QTest::newRow("C locale keeps UTF-8") << QByteArray("C") << QByteArray("ANSI_X3.4-1968")
                                          << name.toUtf8();
    QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8") << QByteArray("UTF-8") << name.toUtf8();
    // clang-format on
}

void TestLocaleText::decodesInTheLocalesEncoding()
{
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, codeset);
    QFETCH(QByteArray, fileName);

    QVERIFY(setlocale(LC_ALL, locale.constData()));
    QCOMPARE(QByteArray(nl_langinfo(CODESET)), codeset);
    const QString path = dir.filePath(QStringLiteral("scanAppLog.log"));
    // The file name goes in as raw bytes of the row's encoding, while the user name is a JSON
    // escape made of ASCII only.
    QVERIFY(writeFile(path, "{\"fileName\":\"" + fileName + "\",\"userName\":\"\\u5f20\"}\n"));
    const QList<Data> records = readLog(path);
    // The log is read under the row's locale, and the reset comes before the checks, which return
    // on failure.
    setlocale(LC_ALL, "C");

    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].fileName, QStringLiteral("扫描文件.pdf"));
    if (codeset != "GB18030") // a \u escape gives UTF-8 bytes, which only UTF-8 reads as such
        QCOMPARE(records[0].userName, QStringLiteral("张"));
}

void TestLocaleText::utf8LocaleReadsAsQtsLocal8Bit_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Chinese") << QByteArray("合同扫描件_0000123.pdf");
    QTest::newRow("leading byte-order mark") << QByteArray("\xEF\xBB\xBF" "abc");
    QTest::newRow("inner byte-order mark") << QByteArray("ab\xEF\xBB\xBF" "c");
    // These are the first two of the three bytes of 张.
    QTest::newRow("cut short") << QByteArray("a\xE5\xBC");
    QTest::newRow("stray continuation byte") << QByteArray("合同\x80z");
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80");
    // The three bytes would encode U+D800, half of a surrogate pair, which UTF-8 does not allow.
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80x");
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    QTest::newRow("Latin-1 bytes") << QByteArray("caf\xE9");
    // clang-format on
}

// Under a UTF-8 locale values are decoded the way Qt reads local 8-bit text.
void TestLocaleText::utf8LocaleReadsAsQtsLocal8Bit()
{
    QFETCH(QByteArray, bytes);

    QVERIFY(setlocale(LC_ALL, "C.UTF-8"));
    // Built while C.UTF-8 is in force; the decoding below runs after the reset to C.
    LocaleText localeText;
    setlocale(LC_ALL, "C");
    QCOMPARE(localeText.decode(bytes.constData(), bytes.size()), QString::fromLocal8Bit(bytes));
}

QTEST_MAIN(TestLocaleText)
#include "tst_localetext.moc"

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include <QFile>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// One element of a form, or one text in it, with the line it is on.
struct FormEntry
{
    QString path;
    qint64 line = 0;
};

// The look, which each brand may restyle; everything else in a form is
// shared. A tab's icon is an <attribute>, a widget's a <property>.
bool isBrandLook(const QXmlStreamReader &reader)
{
    if (reader.name() == QLatin1String("resources"))
        return true;
    if (reader.name() != QLatin1String("property") && reader.name() != QLatin1String("attribute"))
        return false;
    static const QStringList lookProperties = {
        QStringLiteral("styleSheet"), QStringLiteral("palette"), QStringLiteral("font"),
        QStringLiteral("windowIcon"), QStringLiteral("icon"),    QStringLiteral("pixmap"),
    };
    return lookProperties.contains(reader.attributes().value(QLatin1String("name")).toString());
}

// Element name and attributes, sorted so that their order in the file does not count.
QString segmentOf(const QXmlStreamReader &reader)
{
    QStringList attributes;
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        attributes << QStringLiteral("%1=%2").arg(attribute.qualifiedName(), attribute.value());
    if (attributes.isEmpty())
        return reader.name().toString();
    std::sort(attributes.begin(), attributes.end());
    return reader.name().toString() + QLatin1Char('[') + attributes.join(QLatin1Char(','))
        + QLatin1Char(']');
}

// The form in document order, one entry per element (its path from the root)
// and per text, without the brand's look and without the indentation.
QList<FormEntry> entriesOf(const QByteArray &form, QString *error)
{
    QList<FormEntry> entries;
    QStringList path;
    QString text;
    qint64 textLine = 0;
    const auto flushText = [&] {
        if (!text.trimmed().isEmpty())
            entries.append(
                { path.join(QLatin1Char('/')) + QStringLiteral(" = \"") + text + QLatin1Char('"'),
                  textLine });
        text.clear();
    };

    QXmlStreamReader reader(form);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            flushText();
            if (isBrandLook(reader)) {
                reader.skipCurrentElement();
                break;
            }
            path.append(segmentOf(reader));
            entries.append({ path.join(QLatin1Char('/')), reader.lineNumber() });
            break;
        case QXmlStreamReader::EndElement:
            flushText();
            path.removeLast();
            break;
        case QXmlStreamReader::Characters:
            if (text.isEmpty())
                textLine = reader.lineNumber();
            text += reader.text();
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        *error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return {};
    }
    return entries;
}

// A brand's copy of a form.
struct BrandCopy
{
    QString brand;
    QByteArray form;
};

// Empty when the two copies differ in their look at most; otherwise where
// they first part, in both.
QString firstDifference(const BrandCopy &first, const BrandCopy &other)
{
    QString error;
    const QList<FormEntry> firstEntries = entriesOf(first.form, &error);
    if (!error.isEmpty())
        return first.brand + QStringLiteral(" copy does not parse, ") + error;
    const QList<FormEntry> otherEntries = entriesOf(other.form, &error);
    if (!error.isEmpty())
        return other.brand + QStringLiteral(" copy does not parse, ") + error;

    const auto describe = [](const QList<FormEntry> &entries, qsizetype index) {
        if (index >= entries.size())
            return QStringLiteral("(nothing more)");
        return QStringLiteral("line %1: %2")
            .arg(entries.at(index).line)
            .arg(entries.at(index).path);
    };
    const qsizetype nameWidth = std::max(first.brand.size(), other.brand.size());
    const qsizetype count = std::max(firstEntries.size(), otherEntries.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (i < firstEntries.size() && i < otherEntries.size()
            && firstEntries.at(i).path == otherEntries.at(i).path)
            continue;
        return QStringLiteral("\n  %1 %2\n  %3 %4")
            .arg(first.brand.leftJustified(nameWidth), describe(firstEntries, i),
                 other.brand.leftJustified(nameWidth), describe(otherEntries, i));
    }
    return {};
}

// A small form of one brand; the other brand's copies are edits of it.
const char tavroFixture[] = R"(<ui version="4.0">
 <widget class="QWidget" name="Form">
  <property name="styleSheet"><string>color: navy;</string></property>
  <widget class="QLabel" name="title">
   <property name="text"><string>Scan log</string></property>
  </widget>
  <widget class="QPushButton" name="login">
   <property name="icon"><iconset resource="tavro.qrc"><normaloff>:/tavro/login.png</normaloff></iconset></property>
  </widget>
 </widget>
 <resources><include location="tavro.qrc"/></resources>
</ui>)";

} // namespace

// The brands build from one design: their copies of a form may differ in
// the look alone, so that a change made to one copy is made to all. Each
// brand's copy is compared with the first brand's.
class TestBrandForms : public QObject
{
    Q_OBJECT

private slots:
    void copiesDifferInLookOnly_data();
    void copiesDifferInLookOnly();
    void comparison_data();
    void comparison();
};

void TestBrandForms::copiesDifferInLookOnly_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("form");

    const QStringList brands = QStringLiteral(BRANDS).split(QLatin1Char(','));
    const QStringList forms = QStringLiteral(BRAND_FORMS).split(QLatin1Char(','));
    for (const QString &other : brands.mid(1)) {
        for (const QString &form : forms)
            QTest::addRow("%s/%s", qPrintable(other), qPrintable(form))
                << brands.first() << other << form + QStringLiteral(".ui");
    }
}

void TestBrandForms::copiesDifferInLookOnly()
{
    QFETCH(QString, first);
    QFETCH(QString, other);
    QFETCH(QString, form);
    const auto read = [&](const QString &brand, BrandCopy *copy) {
        QFile file(QStringLiteral(FORMS_DIR "/%1/%2").arg(brand, form));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        *copy = { brand, file.readAll() };
        return true;
    };
    BrandCopy firstCopy;
    BrandCopy otherCopy;
    QVERIFY2(read(first, &firstCopy), qPrintable(first + QLatin1Char('/') + form));
    QVERIFY2(read(other, &otherCopy), qPrintable(other + QLatin1Char('/') + form));

    const QString difference = firstDifference(firstCopy, otherCopy);
    QVERIFY2(difference.isEmpty(),
             qPrintable(QStringLiteral("%1/%3 and %2/%3 differ beyond their look, first at:%4")
                            .arg(first, other, form, difference)));
}

void TestBrandForms::comparison_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("merivo");
    QTest::addColumn<QString>("firstDifferingEntry");

    const auto row = [](const char *name, const char *from, const char *to, const char *entry) {
        QTest::newRow(name) << QByteArray(tavroFixture).replace(from, to) << QString::fromLatin1(entry);
    };
    row("indentation and attribute order", R"(<widget class="QLabel" name="title">)",
        "<widget\n   name=\"title\"  class=\"QLabel\" >", "");
    row("styleSheet", "color: navy;", "color: teal; font-weight: bold;", "");
    row("icon and its resource file", "tavro", "merivo", "");
    row("label text", "Scan log", "Scan records",
        "widget[class=QLabel,name=title]/property[name=text]/string = \"Scan log\"");
    row("added widget", R"(<widget class="QPushButton" name="login">)",
        "<widget class=\"QPushButton\" name=\"help\"/>\n  <widget class=\"QPushButton\" name=\"login\">",
        "widget[class=QPushButton,name=help]");
    row("renamed object", R"(name="login")", R"(name="signIn")", "widget[class=QPushButton,name=signIn]");
    // clang-format on
}

void TestBrandForms::comparison()
{
    QFETCH(QByteArray, merivo);
    QFETCH(QString, firstDifferingEntry);

    const QString difference = firstDifference({ QStringLiteral("tavro"), tavroFixture },
                                               { QStringLiteral("merivo"), merivo });
    if (firstDifferingEntry.isEmpty())
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    else
        QVERIFY2(difference.contains(firstDifferingEntry), qPrintable(difference));
}

QTEST_GUILESS_MAIN(TestBrandForms)
#include "tst_brandforms.moc"

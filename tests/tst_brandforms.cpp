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

// Empty when the two copies differ in their look at most; otherwise where
// they first part, in both.
QString firstDifference(const QByteArray &tavro, const QByteArray &merivo)
{
    QString error;
    const QList<FormEntry> tavroEntries = entriesOf(tavro, &error);
    if (!error.isEmpty())
        return QStringLiteral("tavro copy does not parse, ") + error;
    const QList<FormEntry> merivoEntries = entriesOf(merivo, &error);
    if (!error.isEmpty())
        return QStringLiteral("merivo copy does not parse, ") + error;

    const auto describe = [](const QList<FormEntry> &entries, qsizetype index) {
        if (index >= entries.size())
            return QStringLiteral("(nothing more)");
        return QStringLiteral("line %1: %2")
            .arg(entries.at(index).line)
            .arg(entries.at(index).path);
    };
    const qsizetype count = std::max(tavroEntries.size(), merivoEntries.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (i < tavroEntries.size() && i < merivoEntries.size()
            && tavroEntries.at(i).path == merivoEntries.at(i).path)
            continue;
        return QStringLiteral("\n  tavro  %1\n  merivo %2")
            .arg(describe(tavroEntries, i), describe(merivoEntries, i));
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

// The two brands build from one design: their copies of a form may differ
// in the look alone, so that a change made to one copy is made to both.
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
    // clang-format off
    QTest::addColumn<QString>("form");
    QTest::newRow("mainwindow") << QStringLiteral("mainwindow.ui");
    QTest::newRow("logindialog") << QStringLiteral("logindialog.ui");
    // clang-format on
}

void TestBrandForms::copiesDifferInLookOnly()
{
    QFETCH(QString, form);
    QFile tavro(QStringLiteral(FORMS_DIR "/tavro/") + form);
    QFile merivo(QStringLiteral(FORMS_DIR "/merivo/") + form);
    QVERIFY2(tavro.open(QIODevice::ReadOnly), qPrintable(tavro.fileName()));
    QVERIFY2(merivo.open(QIODevice::ReadOnly), qPrintable(merivo.fileName()));

    const QString difference = firstDifference(tavro.readAll(), merivo.readAll());
    QVERIFY2(
        difference.isEmpty(),
        qPrintable(QStringLiteral("tavro/%1 and merivo/%1 differ beyond their look, first at:%2")
                       .arg(form, difference)));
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

    const QString difference = firstDifference(tavroFixture, merivo);
    if (firstDifferingEntry.isEmpty())
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    else
        QVERIFY2(difference.contains(firstDifferingEntry), qPrintable(difference));
}

QTEST_GUILESS_MAIN(TestBrandForms)
#include "tst_brandforms.moc"

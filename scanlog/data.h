#ifndef DATA_H
#define DATA_H

#include <QHeaderView>
#include <QString>

#include <iterator>

// One record of the scan log. The field order is the table's column order.
struct Data
{
    QString userName;
    QString computerName;
    QString fileName;
    QString scanTime;
    QString scanResult;
};

// Moved in memory as a block when the record list grows.
Q_DECLARE_TYPEINFO(Data, Q_RELOCATABLE_TYPE);

// A column of the table: where its text comes from and how it is shown.
struct DataColumn
{
    // The member of a log line's JSON object that holds the text.
    const char *jsonMember;
    QString Data::*field;
    // Its part of dataHeaderSourceText.
    const char *header;
    QHeaderView::ResizeMode resizeMode;
    // Its texts recur from record to record (users, computers, results):
    // each is decoded, and its item made, once and then shared.
    bool textsRecur;
};

// The columns, in the table's order. Only the file name stretches, to take
// the width the others leave.
inline constexpr DataColumn dataColumns[] = {
    { "userName", &Data::userName, "UserName", QHeaderView::ResizeToContents, true },
    { "computerName", &Data::computerName, "Computer", QHeaderView::ResizeToContents, true },
    { "fileName", &Data::fileName, "FileName", QHeaderView::Stretch, false },
    { "scanTime", &Data::scanTime, "ScanTime", QHeaderView::ResizeToContents, false },
    { "scanResult", &Data::scanResult, "ScanResult", QHeaderView::ResizeToContents, true },
};
inline constexpr int dataColumnCount = int(std::size(dataColumns));

// The headers as the translators see them: one text, the columns' headers in
// order, split at each "," once translated.
inline constexpr char dataHeaderSourceText[] =
    QT_TRANSLATE_NOOP("MainWindow", "UserName,Computer,FileName,ScanTime,ScanResult");

namespace DataColumns {
constexpr bool headersMatch(const char *joined)
{
    for (int column = 0; column < dataColumnCount; ++column) {
        if (column > 0 && *joined++ != ',')
            return false;
        for (const char *header = dataColumns[column].header; *header; ++header) {
            if (*joined++ != *header)
                return false;
        }
    }
    return *joined == '\0';
}
} // namespace DataColumns
static_assert(DataColumns::headersMatch(dataHeaderSourceText),
              "dataHeaderSourceText must be the columns' headers, joined by commas");

#endif // DATA_H

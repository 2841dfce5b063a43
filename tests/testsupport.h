// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef TESTSUPPORT_H
#define TESTSUPPORT_H

#include "enginetestsupport.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// What the tests of the viewer's widgets share, beside what every test
// shares.

class QAbstractButton;
class QTableWidget;
class QWidget;

// Answers every modal message box as soon as it is shown and keeps what it
// saw. It presses the button it was given: one of the box's standard
// buttons, or the first of its buttons with a role; without one, the button
// that Escape presses (a box's only button is that). A box without the
// button asked for is closed with none pressed, and its Box says so.
class MessageBoxCloser : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        // The buttons offered, in the box's order.
        QStringList buttonTexts;
        QList<QMessageBox::ButtonRole> buttonRoles;
        // The text of the button pressed; empty when none was.
        QString pressed;
    };

    MessageBoxCloser();
    explicit MessageBoxCloser(QMessageBox::StandardButton answer);
    explicit MessageBoxCloser(QMessageBox::ButtonRole answer);

    // Runs when a box is shown, before it is closed.
    void onShown(std::function<void()> action) { shownAction = std::move(action); }

    QList<Box> boxes;

private:
    void poll();
    QAbstractButton *answerOf(const QMessageBox &box) const;

    QTimer timer;
    std::function<void()> shownAction;
    QMessageBox::StandardButton answerButton = QMessageBox::NoButton;
    std::optional<QMessageBox::ButtonRole> answerRole;
};

// The table of records of window, the main window.
QTableWidget *tableOf(const QWidget &window);

// The texts of a table's cells, row by row, up to the first cell that has no
// item (the window never leaves one): missingCell names that cell, and rows
// end before its row.
struct TableTexts
{
    QList<QStringList> rows;
    QString missingCell;
};
TableTexts tableTexts(const QTableWidget &table);
// The texts of the table, or the window's table, row by row. A cell without
// an item fails the case with its row and column, and the rows end before
// its row.
QList<QStringList> tableRows(const QTableWidget &table);
QList<QStringList> tableRows(const QWidget &window);
// The titles of the window's table columns.
QStringList headerTexts(const QWidget &window);

// A text of length characters, pattern over and over.
QString repeated(const QString &pattern, int length);
// What a tip or a text shows, without the blanks and line ends, which a tip
// may put elsewhere.
QString withoutBlanks(QString text);
// The tool tip on screen, if any.
QWidget *shownTip();

// Runs a case of the helper unprivilegedcase, the viewer's part of the
// cases that need an ordinary user (see runUnprivileged above).
UnprivilegedRun runUnprivileged(const QStringList &arguments);

#endif // TESTSUPPORT_H

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#ifndef STRETCHEDCOLUMNS_H
#define STRETCHEDCOLUMNS_H

#include <QObject>

class QHeaderView;

// Gives the stretched sections of a header what the other sections leave,
// and their least width when those leave nothing, whatever came before.
// Qt's header keeps a stretched section's width where nothing is left for
// it: a window narrowed after being widened, or a table filled after being
// emptied, would otherwise keep the width of that earlier moment.
class StretchedColumns : public QObject
{
    Q_OBJECT

public:
    // Watches the header's width, as its child.
    explicit StretchedColumns(QHeaderView *header);

    // Brings the stretched sections down to their least width; the header
    // then widens them into whatever room the other sections leave, the next
    // time it lays its sections out.
    static void shrink(QHeaderView &header);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHeaderView *header;
};

#endif // STRETCHEDCOLUMNS_H

// SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
// SPDX-License-Identifier: MIT

#include "tooltiptext.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QStringList>
#include <QStringTokenizer>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Wrapped lines at most this many widths of an x wide read well (Qt's rich
// texts size themselves so). The font's average character width would not
// do: a font that covers Chinese counts its wide characters in.
constexpr int readableLineLength = 80;

struct Lines
{
    QStringList texts;
    qreal height = 0;
    // All of the text, not only its first lines.
    bool complete = false;
    // A paragraph of the text took more than one line.
    bool wrapped = false;
};

// The lines of text in font, each paragraph wrapped at width (at a word
// boundary where it can be, anywhere else), as far as they fit into
// maxHeight.
Lines layOut(const QString &text, const QFont &font, qreal width, qreal maxHeight)
{
    Lines lines;
    const qreal emptyLineHeight = QFontMetricsF(font).lineSpacing();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QStringView paragraph : QStringTokenizer(text, u'\n')) {
        QTextLayout layout(paragraph.toString(), font);
        layout.setTextOption(option);
        layout.beginLayout();
        int paragraphLines = 0;
        bool fits = true;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setLeadingIncluded(true);
            if (lines.height + line.height() > maxHeight) {
                fits = false;
                break;
            }
            lines.height += line.height();
            QStringView lineText = paragraph.sliced(line.textStart(), line.textLength());
            // The blanks where a line was wrapped would only widen it.
            if (line.textStart() + line.textLength() < paragraph.size()) {
                while (!lineText.isEmpty() && lineText.back().isSpace())
                    lineText.chop(1);
            }
            lines.texts << lineText.toString();
            ++paragraphLines;
        }
        layout.endLayout();
        if (!fits)
            return lines;
        if (paragraphLines == 0) {
            if (lines.height + emptyLineHeight > maxHeight)
                return lines;
            lines.height += emptyLineHeight;
            lines.texts << QString();
        }
        lines.wrapped = lines.wrapped || paragraphLines > 1;
    }
    lines.complete = true;
    return lines;
}

// The lines as a tip's markup, the note's in italics: preformatted, so that
// the tip wraps none of them again.
QString markup(const QStringList &lines, const QStringList &note)
{
    QStringList escaped;
    for (const QString &line : lines)
        escaped << line.toHtmlEscaped();
    QStringList escapedNote;
    for (const QString &line : note)
        escapedNote << line.toHtmlEscaped();
    if (!note.isEmpty())
        escaped << QStringLiteral("<i>%1</i>").arg(escapedNote.join(QStringLiteral("<br>")));
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>")
        .arg(escaped.join(QStringLiteral("<br>")));
}

// The characters of text as a reader counts them: a pair of surrogates is
// one.
qsizetype characterCount(const QString &text)
{
    qsizetype count = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --count;
    }
    return count;
}

} // namespace

QSize ToolTipText::roomBeside(const QPoint &pointer, const QRect &available)
{
    const int below = available.bottom() - pointer.y() - cursorClearance;
    const int above = pointer.y() - available.top() - cursorClearance;
    return QSize(available.width(), qMax(0, qMax(below, above)));
}

QString ToolTipText::fitted(const QString &text, const QFont &font, const QSize &room)
{
    // Around its text a tip keeps the style's tip frame and a pixel, and a
    // pixel or two more across; one more pixel allows for the rounding of
    // the text's size.
    const int frame = QApplication::style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth);
    const int around = 2 * (frame + 1) + 3;
    const qreal width = room.width() - around;
    const qreal height = room.height() - around;
    if (text.isEmpty() || width <= 0 || height <= 0)
        return QString();

    // Of a very long text, no more is laid out than could fit at a pixel a
    // character.
    const QFontMetricsF metrics(font);
    const auto most = qsizetype(width) * (qsizetype(height / metrics.lineSpacing()) + 1);
    QString shown = text.left(most);
    if (shown.size() < text.size() && shown.back().isHighSurrogate())
        shown.chop(1);
    const bool whole = shown.size() == text.size();
    // Qt breaks the line at these as well.
    shown.replace(QChar::LineSeparator, u'\n').replace(QChar::ParagraphSeparator, u'\n');

    const Lines full = layOut(shown, font, width, height);
    if (whole && full.complete && !full.wrapped) {
        // Qt renders a text that looks like markup as markup: such a text
        // goes as markup of its plain text, so that it shows as written.
        return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap)
                                         : text;
    }
    const qreal readable = readableLineLength * metrics.horizontalAdvance(u'x');
    if (whole && full.complete) {
        if (readable < width) {
            const Lines wrapped = layOut(shown, font, readable, height);
            if (wrapped.complete)
                return markup(wrapped.texts, {});
        }
        return markup(full.texts, {});
    }

    QFont noteFont(font);
    noteFont.setItalic(true);
    const Lines note =
        layOut(tr("… the text goes on: %L1 characters in all").arg(characterCount(text)), noteFont,
               width, height);
    if (!note.complete)
        return QString();
    return markup(layOut(shown, font, width, height - note.height).texts, note.texts);
}

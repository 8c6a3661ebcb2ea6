// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/printlayout.h"

#include <algorithm>

namespace {

constexpr QChar Tab(0x09);
constexpr QChar LineFeed(0x0A);
constexpr QChar FormFeed(0x0C);
constexpr QChar CarriageReturn(0x0D);

bool isControl(QChar c)
{
    return c == Tab || c == LineFeed || c == FormFeed || c == CarriageReturn;
}

} // namespace

PrintLayout::PrintLayout(PrintCanvas &canvas)
    : m_canvas(canvas)
{
}

int PrintLayout::printedLineCount(int lineCount, const QString &lastLine)
{
    if (lineCount > 0 && lastLine.isEmpty())
        return lineCount - 1;
    return std::max(lineCount, 0);
}

void PrintLayout::printDocument(int lineCount, const LineSource &lineAt)
{
    const int count
        = printedLineCount(lineCount, lineCount > 0 ? lineAt(lineCount - 1) : QString());
    for (int i = 0; i < count; ++i)
        printLine(lineAt(i));
}

void PrintLayout::printLine(const QString &text)
{
    printCharacters(text);
    endLine();
}

void PrintLayout::printCharacters(const QString &text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isControl(c))
            continue;
        if (i > runStart)
            printRun(text.mid(runStart, i - runStart));
        runStart = i + 1;
        if (c == Tab)
            tab();
        else if (c == LineFeed)
            endLine();
        else if (c == FormFeed)
            newPage();
    }
    if (text.size() > runStart)
        printRun(text.mid(runStart));
}

void PrintLayout::printRun(QString run)
{
    while (!run.isEmpty()) {
        int fit = fittingLength(run, m_canvas.pageWidth() - m_x);
        // A character wider than the whole page fits on no line: it gets a line of its
        // own, clipped at the edge, so that the print always ends.
        if (fit == 0 && m_x == 0)
            fit = 1;
        if (fit > 0) {
            startPendingPage();
            const QString drawn = run.left(fit);
            const PrintCanvas::Extent extent = m_canvas.measure(drawn);
            m_canvas.draw(m_x, m_y, drawn);
            if (extent.height > m_lineHeight)
                m_lineHeight = extent.height + 2;
            m_x += extent.width;
        }
        if (fit == run.size())
            return;
        run.remove(0, fit);
        endLine();
    }
}

// The longest start of run that is no wider than room, found by doubling and then
// halving the length, so that a line of many thousand characters is broken with a few
// measurements of about one printed line each, not one measurement per character.
int PrintLayout::fittingLength(const QString &run, int room) const
{
    if (room < 0)
        return 0;
    const int length = int(run.size());
    const auto fits = [&](int n) { return m_canvas.measure(run.left(n)).width <= room; };
    int good = 0;
    int bad = length + 1;
    for (int probe = 1; probe <= length;) {
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
        if (probe == length)
            return length;
        probe = probe > length / 2 ? length : probe * 2;
    }
    while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        if (fits(middle))
            good = middle;
        else
            bad = middle;
    }
    return good;
}

void PrintLayout::tab()
{
    const int tabWidth = std::max(8 * m_canvas.averageCharacterWidth(), 1);
    m_x = ((m_x + 1) / tabWidth + 1) * tabWidth;
    if (m_x > m_canvas.pageWidth())
        endLine();
}

void PrintLayout::endLine()
{
    startPendingPage();
    m_x = 0;
    const int advance = m_lineHeight > 0 ? m_lineHeight : m_canvas.characterHeight();
    m_y += advance;
    if (m_y > m_canvas.pageHeight() - 2 * advance) {
        m_x = 0;
        m_y = 0;
        m_pageBreakPending = true;
    }
    m_lineHeight = 0;
}

void PrintLayout::newPage()
{
    startPendingPage();
    m_canvas.newPage();
    m_x = 0;
    m_y = 0;
}

void PrintLayout::startPendingPage()
{
    if (!m_pageBreakPending)
        return;
    m_pageBreakPending = false;
    m_canvas.newPage();
}

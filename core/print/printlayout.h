// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/printcanvas.h"

#include <QString>

#include <functional>

// Lays plain text lines out on pages: runs of characters left to right, broken where the
// page is too narrow, with tab stops, form feeds and page breaks.
class PrintLayout {
public:
    // Fetches the text of one line of the document by its index.
    using LineSource = std::function<QString(int)>;

    explicit PrintLayout(PrintCanvas &canvas);

    // The number of lines a document of lineCount lines prints: an empty last line (the
    // one after a final line break) is not printed.
    static int printedLineCount(int lineCount, const QString &lastLine);

    // Prints the lines of a document of lineCount lines, fetching each only when its turn
    // comes. The canvas is on its first page; the last page stays open for the caller.
    void printDocument(int lineCount, const LineSource &lineAt);

    // Prints one line of the document and ends it.
    void printLine(const QString &text);

    int x() const { return m_x; }
    int y() const { return m_y; }

private:
    void printCharacters(const QString &text);
    void printRun(QString run);
    int fittingLength(const QString &run, int room) const;
    void tab();
    void endLine();
    void newPage();
    void startPendingPage();

    PrintCanvas &m_canvas;
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0;
    // A page break after a full page is carried out only when something follows it, so
    // a document that ends exactly at the bottom of a page sends no blank sheet.
    bool m_pageBreakPending = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

class CodePage;

// The document's bytes as they were when printing started, so that edits and loads made
// while the job is being sent stay out of it. Lines are handed out by index, each decoded
// through the code page when its turn comes; the bytes are scanned once for the breaks.
class PrintSnapshot {
public:
    // lfBytes: the text with '\n' between lines, as the editor holds it.
    PrintSnapshot(QByteArray lfBytes, const CodePage &page);

    // As the editor counts them: an empty text is one empty line, and a final line
    // break is followed by an empty last line.
    int lineCount() const { return int(m_starts.size()); }
    QString line(int index) const;

private:
    QByteArray m_bytes;
    const CodePage *m_page;
    std::vector<qsizetype> m_starts;
};

#pragma once

#include <QString>

#include <vector>

// The document's text as it was when printing started, so that edits and loads made
// while the job is being sent stay out of it. Lines are handed out by index; the text is
// scanned once for the line breaks ('\n') and never split into copies as a whole.
class PrintSnapshot {
public:
    explicit PrintSnapshot(const QString &text);

    // As the editor counts them: an empty text is one empty line, and a final line
    // break is followed by an empty last line.
    int lineCount() const { return int(m_starts.size()); }
    QString line(int index) const;

private:
    QString m_text;
    std::vector<qsizetype> m_starts;
};

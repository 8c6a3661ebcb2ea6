/*
 * Keeps a copy of the text and the start of each line, found once by searching for '\n'; a
 * requested line is cut out between its start and the character before the next start.
 */
#include "printsnapshot.h"

PrintSnapshot::PrintSnapshot(const QString &text)
    : m_text(text)
{
    m_starts.push_back(0);
    for (qsizetype at = m_text.indexOf(u'\n'); at >= 0; at = m_text.indexOf(u'\n', at + 1))
        m_starts.push_back(at + 1);
}

QString PrintSnapshot::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    const qsizetype start = m_starts[size_t(index)];
    const qsizetype end = index + 1 < lineCount() ? m_starts[size_t(index) + 1] - 1 : m_text.size();
    return m_text.mid(start, end - start);
}

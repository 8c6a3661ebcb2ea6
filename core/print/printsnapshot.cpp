// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/printsnapshot.h"

#include "core/text/bytescan.h"
#include "core/text/codepage.h"

PrintSnapshot::PrintSnapshot(QByteArray lfBytes, const CodePage &page)
    : m_bytes(std::move(lfBytes))
    , m_page(&page)
{
    // Every '\n' at offset at starts a line at at + 1: "a\nb\n" gives starts 0, 2 and 4, three
    // lines with the last one empty.
    m_starts.push_back(0);
    ByteScan::forEach(m_bytes, '\n', [this](qsizetype at) { m_starts.push_back(at + 1); });
}

QString PrintSnapshot::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return QString();
    const qsizetype start = m_starts[size_t(index)];
    // A line ends just before the next start, leaving out its '\n'; the last line runs to the end
    // of the bytes.
    const qsizetype end
        = index + 1 < lineCount() ? m_starts[size_t(index) + 1] - 1 : m_bytes.size();
    return m_page->decode(m_bytes.mid(start, end - start));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/linereader.h"

#include "core/text/largememory.h"
#include "core/text/linebreaks.h"

#include <algorithm>

FileIO::ReadStatus LineReader::read(const QString &hostPath, qint64 maxBytes, LineText &lines)
{
    LineReader reader(maxBytes);
    const FileIO::ReadStatus status = FileIO::readInto(hostPath, maxBytes, reader);
    if (status == FileIO::ReadStatus::Ok)
        lines = reader.take();
    return status;
}

void LineReader::begin(qint64 size)
{
    // Room to spare after the text, so that an editor taking it over can insert into it
    // without copying the whole text at its first key. Only address space until written:
    // it is made ready a stretch at a time as the read goes (readyFor), so that a file
    // refused part way costs no more memory than what was read of it.
    const auto length = qsizetype(size);
    m_bytes = QByteArray();
    m_bytes.reserve(length + length / 16 + 64 * 1024 + LineBreaks::Slack);
    m_bytes.resize(LineBreaks::Slack);
    m_ready = 0;
    m_length = 0;
    m_expected = size;
    m_breaks.clear();
    m_breaksReserved = false;
    m_afterCr = false;
    m_wontFit = false;
}

void LineReader::readyFor(qsizetype needed)
{
    // The first stretch is faulted in page by page as it is written, which for a small
    // file (or one refused at its first piece) is all there is. After that, where the
    // system offers 2 MiB pages, the rest faults in one such page at a time as it is
    // written, each cleared just before the text lands in it; elsewhere stretches of
    // Step bytes are made ready in one go ahead of the text.
    constexpr qsizetype First = 1 << 20;
    constexpr qsizetype Step = 8 << 20;
    if (needed <= std::max(m_ready, First) || needed > m_bytes.capacity())
        return;
    if (LargeMemory::largePagesOffered()) {
        LargeMemory::adviseLargePages(m_bytes.data() + First, m_bytes.capacity() - First);
        m_ready = m_bytes.capacity();
        return;
    }
    const qsizetype from = std::max(m_ready, First);
    const qsizetype to = std::min(m_bytes.capacity(), std::max(needed, from) + Step);
    LargeMemory::prepare(m_bytes.data() + from, to - from);
    m_ready = to;
}

qint64 LineReader::footprint(qint64 length, qint64 breaks)
{
    return length + breaks * qint64(sizeof(BreakList::value_type));
}

bool LineReader::full() const
{
    return m_maxBytes >= 0
        && (m_wontFit || footprint(m_length, qint64(m_breaks.size())) > m_maxBytes);
}

void LineReader::append(QByteArrayView piece)
{
    const qsizetype needed = m_length + piece.size() + LineBreaks::Slack;
    if (needed > m_bytes.size())
        m_bytes.resize(needed <= m_bytes.capacity()
                ? needed
                : std::max(needed, m_bytes.size() + m_bytes.size() / 2));
    readyFor(needed);
    m_length += LineBreaks::fromFile(
        piece.data(), piece.size(), m_bytes.data() + m_length, m_afterCr, &m_breaks, m_length);
    if (!m_breaksReserved)
        reserveBreaks(piece.size());
}

void LineReader::reserveBreaks(qsizetype pieceLength)
{
    // The first piece tells how dense the breaks are; the whole index is allocated once
    // from that, with room to spare for the breaks that editing adds.
    m_breaksReserved = true;
    if (pieceLength <= 0 || m_expected <= pieceLength)
        return;
    const double perByte = double(m_breaks.size()) / double(pieceLength);
    const auto expected = qsizetype(perByte * double(m_expected)) + 1024;
    // Refused before the rest is read, and before the index is allocated, when the
    // whole file's index would not fit.
    const auto stored = qint64(double(m_length) / double(pieceLength) * double(m_expected));
    if (m_maxBytes >= 0 && footprint(stored, expected) > m_maxBytes) {
        m_wontFit = true;
        return;
    }
    // The conversion of a piece asks for room for a break at each of its bytes.
    const qsizetype room = expected + expected / 16 + pieceLength + 16;
    m_breaks.reserve(size_t(room));
    constexpr auto entry = qsizetype(sizeof(std::uint32_t));
    LargeMemory::prepare(
        m_breaks.data(), room * entry, LargeMemory::largePagesOffered() ? 0 : expected * entry);
}

LineText LineReader::take()
{
    m_bytes.truncate(m_length);
    LineText text{std::move(m_bytes), std::move(m_breaks)};
    m_bytes = QByteArray();
    m_breaks = {};
    m_length = 0;
    return text;
}

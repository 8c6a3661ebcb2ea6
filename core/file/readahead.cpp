// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/readahead.h"

#include "core/file/linereader.h"

#include <new>
#include <system_error>

ReadAhead::ReadAhead(const QString &hostPath, qint64 maxBytes)
    : m_hostPath(hostPath)
    , m_maxBytes(maxBytes)
{
    auto read = [hostPath, maxBytes] {
        Result result;
        // Taken first: a change made while the file is read then shows at the next save.
        result.stamp = FileIO::stamp(hostPath);
        try {
            result.status = LineReader::read(hostPath, maxBytes, result.lines);
        } catch (const std::bad_alloc &) {
            result.status = FileIO::ReadStatus::TooLarge;
        }
        return result;
    };
    try {
        m_result = std::async(std::launch::async, std::move(read));
    } catch (const std::system_error &) {
        // No thread to be had: the file is read when it is loaded, as it would be anyway.
    }
}

ReadAhead::~ReadAhead()
{
    if (m_result.valid())
        m_result.wait();
}

std::optional<LineText> ReadAhead::take(const QString &hostPath, qint64 maxBytes, FileStamp *stamp)
{
    if (!m_result.valid() || hostPath != m_hostPath || maxBytes != m_maxBytes)
        return std::nullopt;
    Result result = m_result.get();
    if (result.status != FileIO::ReadStatus::Ok)
        return std::nullopt;
    if (stamp)
        *stamp = result.stamp;
    return std::move(result.lines);
}

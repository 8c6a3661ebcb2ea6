/*
 * Reads a file into lines on a background task started at construction. take waits for that task
 * and hands the lines over once, only for the same path and byte limit after a successful read;
 * destruction waits for the task to end.
 */
#include "readahead.h"

#include "linereader.h"

#include <new>

ReadAhead::ReadAhead(const QString &hostPath, qint64 maxBytes)
    : m_hostPath(hostPath)
    , m_maxBytes(maxBytes)
{
    // The task captures copies of the path and limit, not this object.
    m_result = std::async(std::launch::async, [hostPath, maxBytes] {
        Result result;
        try {
            LineReader reader;
            result.status = FileIO::readInto(hostPath, maxBytes, reader);
            if (result.status == FileIO::ReadStatus::Ok)
                result.lines = reader.take();
        } catch (const std::bad_alloc &) {
            // Running out of memory while reading is reported as TooLarge.
            result.status = FileIO::ReadStatus::TooLarge;
        }
        return result;
    });
}

ReadAhead::~ReadAhead()
{
    if (m_result.valid())
        m_result.wait();
}

std::optional<LineText> ReadAhead::take(const QString &hostPath, qint64 maxBytes)
{
    if (!m_result.valid() || hostPath != m_hostPath || maxBytes != m_maxBytes)
        return std::nullopt;
    Result result = m_result.get();
    if (result.status != FileIO::ReadStatus::Ok)
        return std::nullopt;
    return std::move(result.lines);
}

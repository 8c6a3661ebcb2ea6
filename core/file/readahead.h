// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileio.h"
#include "core/text/linetext.h"

#include <QString>

#include <future>
#include <optional>

// Reads a file into the editor's lines on a thread of its own, so that reading a large
// start-up file overlaps with building the window instead of following it.
class ReadAhead {
public:
    ReadAhead(const QString &hostPath, qint64 maxBytes);
    // Waits for the reading to end.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The lines of hostPath, when that file was read here within maxBytes and the read
    // succeeded; waits for it. Anything else (another file, an error) is left to a read
    // of its own, so that it is reported and handled as always. Once only. stamp, when
    // given, is set to what the file was like just before it was read.
    std::optional<LineText> take(
        const QString &hostPath, qint64 maxBytes, FileStamp *stamp = nullptr);

private:
    struct Result {
        FileIO::ReadStatus status = FileIO::ReadStatus::CannotOpen;
        LineText lines;
        FileStamp stamp;
    };

    QString m_hostPath;
    qint64 m_maxBytes;
    std::future<Result> m_result;
};

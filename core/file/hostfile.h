// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/drivefile.h"

// A file in a host folder, read and written by FileIO.
class HostFile : public DriveFile {
public:
    explicit HostFile(const QString &hostPath)
        : m_path(hostPath)
    {
    }
    FileError read(qint64 maxBytes, LineText &lines) override;
    bool canOpenForReading() override;
    FileError createNew() override;
    FileError write(FileIO::Source &source) override;
    Leftovers leftovers() override;
    FileStamp stamp() override;
    QString hostPath() const override { return m_path; }

private:
    QString m_path;
};

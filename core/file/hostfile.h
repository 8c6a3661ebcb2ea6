#pragma once

#include "core/file/drivefile.h"

// A file in a host folder, read and written by FileIO.
class HostFile : public DriveFile {
public:
    explicit HostFile(const QString &hostPath)
        : m_path(hostPath)
    {
    }
    FileIO::ReadStatus read(qint64 maxBytes, LineText &lines, QString *reason) override;
    bool canOpenForReading() override;
    bool createNew() override;
    bool write(FileIO::Source &source, QString *reason) override;
    Leftovers leftovers() override;
    FileStamp stamp() override;
    QString hostPath() const override { return m_path; }

private:
    QString m_path;
};

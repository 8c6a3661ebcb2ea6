#include "core/file/hostfile.h"

#include "core/file/linereader.h"

namespace {

class RefusedFile : public DriveFile {
public:
    explicit RefusedFile(const QString &reason)
        : m_reason(reason)
    {
    }
    FileIO::ReadStatus read(qint64, LineText &, QString *reason) override
    {
        if (reason)
            *reason = m_reason;
        return FileIO::ReadStatus::CannotOpen;
    }
    bool canOpenForReading() override { return false; }
    bool createNew() override { return false; }
    bool write(FileIO::Source &, QString *reason) override
    {
        if (reason)
            *reason = m_reason;
        return false;
    }
    Leftovers leftovers() override { return {}; }
    FileStamp stamp() override { return FileStamp(); }
    QString hostPath() const override { return QString(); }

private:
    QString m_reason;
};

} // namespace

std::unique_ptr<DriveFile> DriveFile::onHost(const QString &hostPath)
{
    return std::make_unique<HostFile>(hostPath);
}

std::unique_ptr<DriveFile> DriveFile::refused(const QString &reason)
{
    return std::make_unique<RefusedFile>(reason);
}

FileIO::ReadStatus HostFile::read(qint64 maxBytes, LineText &lines, QString *reason)
{
    const FileIO::ReadStatus status = LineReader::read(m_path, maxBytes, lines);
    if (status == FileIO::ReadStatus::CannotOpen && reason)
        *reason = FileIO::readRefusal(m_path);
    return status;
}

bool HostFile::canOpenForReading()
{
    return FileIO::canOpenForReading(m_path);
}

bool HostFile::createNew()
{
    return FileIO::createNew(m_path);
}

bool HostFile::write(FileIO::Source &source, QString *reason)
{
    return FileIO::writeFile(m_path, source, reason);
}

DriveFile::Leftovers HostFile::leftovers()
{
    const QString copy = FileIO::leftoverCopy(m_path);
    return {copy.isEmpty() ? QStringList() : QStringList{copy}, {}};
}

FileStamp HostFile::stamp()
{
    return FileIO::stamp(m_path);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/hostfile.h"

#include "core/file/linereader.h"

namespace {

// A drive file that stands for a file that cannot be used: every read, create and write returns
// the error it was made with, it never opens for reading, and it has no leftovers, no host path
// and a default stamp, whose Unknown state is never a reason to ask.
class RefusedFile : public DriveFile {
public:
    explicit RefusedFile(const FileError &why)
        : m_why(why)
    {
    }
    FileError read(qint64, LineText &) override { return m_why; }
    bool canOpenForReading() override { return false; }
    FileError createNew() override { return m_why; }
    FileError write(FileIO::Source &) override { return m_why; }
    Leftovers leftovers() override { return {}; }
    FileStamp stamp() override { return FileStamp(); }
    QString hostPath() const override { return QString(); }

private:
    FileError m_why;
};

} // namespace

std::unique_ptr<DriveFile> DriveFile::onHost(const QString &hostPath)
{
    return std::make_unique<HostFile>(hostPath);
}

std::unique_ptr<DriveFile> DriveFile::refused(const FileError &why)
{
    return std::make_unique<RefusedFile>(why);
}

// Maps what LineReader reports to an error. Ok gives no error and TooLarge a TooLarge error naming
// the path. CannotOpen falls through so that FileIO can look for the reason.
FileError HostFile::read(qint64 maxBytes, LineText &lines)
{
    switch (LineReader::read(m_path, maxBytes, lines)) {
    case FileIO::ReadStatus::Ok:
        return {};
    case FileIO::ReadStatus::TooLarge:
        return FileError::of(FileError::Kind::TooLarge, m_path);
    case FileIO::ReadStatus::CannotOpen:
        break;
    }
    // A refused link or a FIFO is said as such; otherwise the system gave no reason.
    const FileError refused = FileIO::readRefusal(m_path);
    return refused.isError() ? refused : FileError::of(FileError::Kind::Failed, m_path);
}

bool HostFile::canOpenForReading()
{
    return FileIO::canOpenForReading(m_path);
}

FileError HostFile::createNew()
{
    return FileIO::createNew(m_path);
}

FileError HostFile::write(FileIO::Source &source)
{
    return FileIO::writeFile(m_path, source);
}

// A host file has at most one kept copy, the newest abandoned one that leftoverCopy finds. An
// empty name gives an empty list, and the new-content list stays empty here.
DriveFile::Leftovers HostFile::leftovers()
{
    const QString copy = FileIO::leftoverCopy(m_path);
    return {copy.isEmpty() ? QStringList() : QStringList{copy}, {}};
}

FileStamp HostFile::stamp()
{
    return FileIO::stamp(m_path);
}

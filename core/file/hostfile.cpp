#include "core/file/hostfile.h"

#include "core/file/linereader.h"

std::unique_ptr<DriveFile> DriveFile::onHost(const QString &hostPath)
{
    return std::make_unique<HostFile>(hostPath);
}

FileIO::ReadStatus HostFile::read(qint64 maxBytes, LineText &lines, QString *)
{
    return LineReader::read(m_path, maxBytes, lines);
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

QStringList HostFile::leftovers()
{
    return FileIO::leftoverCopies(m_path);
}

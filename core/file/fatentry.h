#pragma once

#include <QString>

// A file's directory entry in the FAT volume of a disk image, read straight from the
// image: no helper program runs, and nothing is written. Used to tell whether someone
// else changed the file since the document last saw it.
namespace FatEntry {

struct Entry {
    // False when there is no such file (or folder); when the volume cannot be read,
    // read() fails instead.
    bool found = false;
    bool directory = false;
    qint64 size = 0;
    quint32 firstCluster = 0;
    // The entry's last-write date and time, and its creation date and time (with the
    // creation time's hundredths), as DOS stores them.
    quint16 writeDate = 0;
    quint16 writeTime = 0;
    quint16 createDate = 0;
    quint16 createTime = 0;
    quint8 createHundredths = 0;
};

// Looks up path ("/WINDOWS/win.ini", each part matched regardless of case by its long
// or its 8.3 name) in the FAT volume whose boot sector lies at offset in the image file.
// False when the volume or a folder on the way cannot be read, or is damaged.
bool read(const QString &imagePath, qint64 offset, const QString &path, Entry &entry);

} // namespace FatEntry

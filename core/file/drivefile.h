// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"
#include "core/file/fileio.h"
#include "core/file/filestamp.h"
#include "core/text/linetext.h"

#include <QString>
#include <QStringList>

#include <memory>

// A file as the document reaches it, wherever it lives: in a host folder or inside the
// FAT volume of a disk image. The document reads, creates and writes through this alone.
class DriveFile {
public:
    virtual ~DriveFile() = default;

    // Reads the whole file into lines (set only on success); a file larger than maxBytes,
    // or one memory cannot hold, is refused as TooLarge.
    virtual FileError read(qint64 maxBytes, LineText &lines) = 0;
    virtual bool canOpenForReading() = 0;
    // Creates the file empty; never replaces one that exists.
    virtual FileError createNew() = 0;
    // Replaces the file's content so that it is the old one or the new one, never half.
    virtual FileError write(FileIO::Source &source) = 0;
    // What saves killed before they finished left behind, for the user to be told: copies
    // of the content the file had before, and temporaries holding what was being written.
    struct Leftovers {
        QStringList oldContent;
        QStringList newContent;
        bool isEmpty() const { return oldContent.isEmpty() && newContent.isEmpty(); }
    };
    virtual Leftovers leftovers() = 0;
    // What the file is like now, for telling later whether someone else changed it.
    virtual FileStamp stamp() = 0;
    // A host path for starting a file dialog near the file.
    virtual QString hostPath() const = 0;

    // A file in a host folder.
    static std::unique_ptr<DriveFile> onHost(const QString &hostPath);
    // A name that must not be used: nothing is read, created or written, for why.
    static std::unique_ptr<DriveFile> refused(const FileError &why);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/diskimage.h"
#include "core/file/drivefile.h"
#include "core/file/fatvolume.h"
#include "core/file/fileerror.h"
#include "core/file/mtoolsvolume.h"

#include <memory>
#include <optional>

// A file inside the FAT volume of a disk image (drive C: of an emulated PC).
//
// Its folder and entry are read directly from the image; mtools moves the bytes. A save
// changes nothing in the image before it knows that the volume's FAT is sound, that the
// new content fits and that no other process (a running emulator) has the image open
// for writing. The old content is copied to the user's cache folder, the new content is
// written under the file's own temporary 8.3 name in the same folder and read back, and
// then the two entries exchange their content in one write: the file keeps its long
// name, its 8.3 alias, the case of that alias and its marks. A kill at any step leaves
// the old file or the new one whole, with at most one kept copy and one temporary entry,
// which the next load names and the next completed save removes. The image file keeps
// its owner, mode and extended attributes (it is written in place).
class ImageFile : public DriveFile {
public:
    // path: the file inside the volume, "/WINDOWS/win.ini".
    ImageFile(const QString &imagePath, const DiskImage::Volume &volume, const QString &path);

    FileError read(qint64 maxBytes, LineText &lines) override;
    bool canOpenForReading() override;
    FileError createNew() override;
    FileError write(FileIO::Source &source) override;
    Leftovers leftovers() override;
    FileStamp stamp() override;
    QString hostPath() const override { return m_imagePath; }
    // The image as the user knows it, where imagePath is only a view of it (a container
    // disk's raw view, named anew each time): copies of old content are kept under it.
    void setKnownAs(const QString &path) { m_knownAs = path; }
    // Reads take the file's clusters from the image in this process instead of running
    // mtype. For a view that another program serves (a container disk's raw view), each
    // of mtype's small reads would be a round trip to that program, and its start a
    // program start more.
    void setReadsInProcess(bool inProcess) { m_readsInProcess = inProcess; }

    // The temporary entries of a save are named so: BP, six hex digits, .TMP.
    static bool isTemporaryName(const QString &name);
    // This file's temporary entry: BP and six hex digits of its folder and short name.
    QString temporaryName() const;

private:
    struct Lookup {
        bool found = false;
        FatVolume::Entry entry;
        FatVolume::Directory folder;
        // This file's temporary entry, when a killed save left one.
        bool temporaryFound = false;
        FatVolume::Entry temporary;
        // The volume as the look-up read it, its FAT blocks kept.
        std::shared_ptr<FatVolume> volume;
    };
    FileError failure(FileError::Kind kind) const;
    FileError usable() const;
    FileError lookUp(Lookup &lookup);
    FileError checkBeforeWriting(const Lookup &lookup, qint64 size);
    FileError keepOldContent(const Lookup &lookup, QString &copy);
    FileError putTemporary(const QByteArray &bytes, const Lookup &lookup);
    FileError replaceOld(const Lookup &lookup);
    FileError save(const QByteArray &bytes);
    void removeLeftovers();
    QStringList components() const;
    QString directory() const;
    QString entryPath(const QString &name) const;
    QString dosPath(const QString &name) const;
    QString newEntryName() const;
    QString fileKey() const;
    QString copyStem() const;
    QStringList keptCopies() const;
    FileError readContent(const Lookup &lookup, QByteArray &bytes);
    MtoolsVolume &mtools();

    QString m_imagePath;
    DiskImage::Volume m_volume;
    QString m_path;
    QString m_knownAs;
    bool m_readsInProcess = false;
    std::optional<MtoolsVolume> m_mtools;
    // The file's folder and short name, as the last look-up found them.
    QString m_key;
};

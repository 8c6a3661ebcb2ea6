#pragma once

#include "core/file/diskimage.h"
#include "core/file/drivefile.h"
#include "core/file/mtoolsvolume.h"

// A file inside the FAT volume of a disk image (drive C: of an emulated PC).
//
// A save changes nothing in the image before it knows the new content fits and that no
// other process (a running emulator) has the image open for writing. The old content is
// copied to the user's cache folder, the new content is written under a fresh temporary
// 8.3 name in the same directory and read back, and only then does the old entry give
// way to it. A kill at any step leaves the old file or the new one whole, and a later
// load names what was left. Nothing else in the image changes, and the image file keeps
// its owner, mode and extended attributes (mtools writes it in place).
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

    // The temporary entries of a save are named so: BP, six hex digits, .TMP.
    static bool isTemporaryName(const QString &name);

private:
    struct Lookup {
        bool found = false;
        MtoolsVolume::Entry entry;
        QList<MtoolsVolume::Entry> siblings;
        qint64 freeBytes = 0;
        // The found entry's attribute letters, once checkBeforeWriting has read them.
        QString attributes;
    };
    FileIO::ReadStatus readLines(qint64 maxBytes, LineText &lines, QString *reason);
    bool createEmpty();
    bool writeContent(FileIO::Source &source, QString *reason);
    bool usable(QString *reason) const;
    bool lookUp(Lookup &lookup, QString *reason);
    bool checkBeforeWriting(Lookup &lookup, qint64 size, QString *reason);
    bool keepOldContent(const Lookup &lookup, QString &copy, QString *reason);
    bool putTemporary(
        const QByteArray &bytes, const Lookup &lookup, QString &temporary, QString *reason);
    bool replaceOld(const Lookup &lookup, const QString &temporary, QString *reason);
    QString directory() const;
    QString entryPath(const QString &name) const;
    QString dosPath(const QString &name) const;
    QString newEntryName() const;
    QString copyStem() const;
    void syncImage() const;

    QString m_imagePath;
    DiskImage::Volume m_volume;
    QString m_path;
    MtoolsVolume m_mtools;
};

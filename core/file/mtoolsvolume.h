// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/file/fileerror.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A FAT volume inside an image file, reached through Debian's mtools. Every call is one
// mtools program run with an argument list (no shell), in binary mode, with a private
// configuration and home folder, so the user's ~/.mtoolsrc and drive letters cannot
// change what is read or written. Paths inside the volume are absolute and use '/'
// ("/WINDOWS/win.ini"); mtools matches each part regardless of case, by its short (8.3)
// or its long name.
class MtoolsVolume {
public:
    MtoolsVolume(const QString &imagePath, qint64 offset);

    // False when the private folder could not be made; every call then fails.
    bool isReady() const;

    // The file's bytes, exactly; expectedBytes bounds the wait.
    FileError read(const QString &path, qint64 expectedBytes, QByteArray &out);
    // Copies a host file to path; fails rather than replace an existing entry.
    FileError copyIn(const QString &hostFile, qint64 bytes, const QString &path);
    FileError remove(const QString &path);
    // Gives the entry at path the name newName in the same directory; fails when an
    // entry has that name already.
    FileError rename(const QString &path, const QString &newName);

    // A host folder only this program uses, for files on their way into the image; it
    // goes when the program ends, and one a killed program left goes when the next one
    // starts using images.
    QString privateFolder() const;

    // The longest an mtools run may take before its process is killed: enough to read
    // or write the largest file the editor takes on the largest FAT32 volume, with time
    // for mtools' own wait on another process's lock.
    static int timeoutMs(qint64 bytes);
    // For tests: the fixed part of that wait, in place of ten seconds.
    static void setFixedWaitMs(int ms);

private:
    FileError run(const QString &tool, const QStringList &args, qint64 bytes, QByteArray *out);
    QString target(const QString &path) const;

    QString m_image;
    QString m_imagePath;
    QProcessEnvironment m_environment;
};

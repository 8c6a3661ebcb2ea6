// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Why a file, a drive or a disk image could not be read, created or written. Core says
// what happened and with what; the user interface alone turns it into words, so each
// sentence the user reads is written in one place.
struct FileError {
    enum class Kind {
        None,
        // The system refused (sysErrno says why): opening, creating or writing path.
        System,
        // The file is larger than the editor takes, or memory ran out.
        TooLarge,
        // Not a regular file: a folder, a FIFO, a socket or a device (detail names it).
        NotRegularFile,
        // A link the system's rule for sticky world-writable folders would not follow.
        LinkRefused,
        // A disk image that cannot be edited: format names what it is.
        ImageFormat,
        // The disk image's FAT is damaged (detail names the check that failed).
        ImageDamaged,
        // Another program holds the disk image open for writing (holder names it).
        ImageInUse,
        // No room in the image, or in its root folder.
        ImageFull,
        RootFolderFull,
        // The file carries the DOS read-only mark.
        DosReadOnly,
        // A helper program (mtools, QEMU) is missing, failed or was stuck (detail: its name).
        HelperMissing,
        HelperFailed,
        HelperTimedOut,
        // The new content did not read back the same from the image.
        ReadBackMismatch,
        // It failed, and the system gave no reason to tell (a host file that cannot be
        // opened for reading).
        Failed,
        // The path, its links followed, leads out of its drive's folder.
        OutsideDrive,
        // Saves killed before they finished left copies behind (keptOldContent,
        // keptNewContent): a notice when the file is loaded, not a failure.
        SaveCutShort,
        // A reason the disk-image code still words itself, carried in detail.
        Worded,
        // A container disk (format) cannot be reached: FUSE is missing (detail names
        // what: "/dev/fuse", "fusermount3").
        FuseMissing,
        // QEMU could not open the container disk (detail: what QEMU said).
        ContainerRefused,
        // The emulator's machine file that BOOTPAD_DRIVE_C names (image; format says
        // whose: "DOSBox configuration") names no drive C: that can be used (detail says
        // why).
        MachineFileRefused,
        // The user may not write the disk image file (image).
        ImageNotWritable,
    };

    // What the user asked for when it failed, which the message names.
    enum class Action {
        Open,
        Save,
        // The file the command line names, neither readable nor creatable at start-up.
        StartUp,
    };

    Kind kind = Kind::None;
    Action action = Action::Open;
    QString path; // the file as the user named it, or its host path
    QString image; // the disk image holding it, when there is one
    QString holder; // the program holding the image
    QString format; // a disk format's name
    QString detail; // what else the kind needs: a check's name, a helper's name
    int sysErrno = 0;
    // Copies a failed or cut-short save left behind, for the user to find.
    QStringList keptOldContent;
    QStringList keptNewContent;
    // The file, or drive C: itself, was not found on drive C:: the message then says
    // where drive C: was looked for.
    bool notFoundOnDriveC = false;

    bool isError() const { return kind != Kind::None; }
    bool operator==(const FileError &) const = default;

    // The same error as what happened when the user did action on the file named path.
    FileError during(Action what, const QString &name) const
    {
        FileError e = *this;
        e.action = what;
        e.path = name;
        return e;
    }

    static FileError system(const QString &path, int sysErrno)
    {
        FileError e;
        e.kind = Kind::System;
        e.path = path;
        e.sysErrno = sysErrno;
        return e;
    }
    static FileError of(Kind kind, const QString &path = QString())
    {
        FileError e;
        e.kind = kind;
        e.path = path;
        return e;
    }
    static FileError worded(const QString &detail)
    {
        FileError e;
        e.kind = Kind::Worded;
        e.detail = detail;
        return e;
    }
};

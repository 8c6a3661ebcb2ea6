// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Disk images made at test time the way a user makes them: mkfs.fat, sfdisk, mtools and
// qemu-img, never committed.
namespace DiskImageFixture {

enum class Layout {
    Floppy12, // a bare 1.44 MB FAT12 floppy
    Mbr16At63, // FAT16 partition at sector 63 of an MBR disk
    Fat32At2048, // FAT32 partition at sector 2048 of an MBR disk
    FixedVhd, // the FAT16 MBR disk as a fixed VHD
    DynamicVhd, // the same as a dynamic VHD
    Qcow2,
    NtfsPartition, // an MBR disk whose only partition is typed NTFS
};

// Files to put in an image: a path such as "WINDOWS/WIN.INI" (folders made as needed)
// and its bytes.
using Files = QList<QPair<QString, QByteArray>>;

inline QString tool(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin"});
    return found;
}

// Runs a tool; its error output when it fails, empty when it succeeds.
inline QString run(const QString &name, const QStringList &args, const QByteArray &input = {})
{
    const QString program = tool(name);
    if (program.isEmpty())
        return name + " is not installed";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MTOOLSRC", "/dev/null");
    environment.insert("MTOOLS_SKIP_CHECK", "1");
    process.setProcessEnvironment(environment);
    process.start(program, args);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        return name + ": " + QString::fromLocal8Bit(process.readAllStandardError());
    }
    return QString();
}

// The byte offset of the FAT volume in a raw image of that layout.
inline qint64 volumeOffset(Layout layout)
{
    switch (layout) {
    case Layout::Mbr16At63:
    case Layout::FixedVhd:
    case Layout::NtfsPartition:
        return 63 * 512;
    case Layout::Fat32At2048:
        return 2048 * 512;
    default:
        return 0;
    }
}

inline QString mtoolsImage(const QString &path, qint64 offset)
{
    return path + "@@" + QString::number(offset);
}

// Puts files into the FAT volume at offset of a raw image.
inline QString putFiles(const QString &path, qint64 offset, const Files &files)
{
    QTemporaryDir staging;
    const QString image = mtoolsImage(path, offset);
    for (const auto &[name, bytes] : files) {
        const QStringList parts = name.split('/');
        for (int i = 1; i < parts.size(); ++i) {
            // Folders made as needed; one that exists already is fine.
            run("mmd", {"-D", "s", "-i", image, "::" + parts.mid(0, i).join('/')});
        }
        const QString staged = staging.filePath("file");
        QFile f(staged);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return "cannot stage " + name;
        f.close();
        const QString error = run("mcopy", {"-i", image, staged, "::" + name});
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

inline QString makeRaw(const QString &path, Layout layout, const Files &files)
{
    const qint64 offset = volumeOffset(layout);
    const qint64 bytes = layout == Layout::Floppy12 ? 1474560
        : layout == Layout::Fat32At2048             ? qint64(48) << 20
                                                    : qint64(16) << 20;
    QFile image(path);
    if (!image.open(QIODevice::WriteOnly) || !image.resize(bytes))
        return "cannot make " + path;
    image.close();
    QString error;
    if (offset != 0) {
        const char *type = layout == Layout::Fat32At2048 ? "c"
            : layout == Layout::NtfsPartition            ? "7"
                                                         : "6";
        const QByteArray table = QByteArray("label: dos\nstart=") + QByteArray::number(offset / 512)
            + ", type=" + type + ", bootable\n";
        error = run("sfdisk", {"-q", path}, table);
        if (!error.isEmpty())
            return error;
    }
    const qint64 sectors = (bytes - offset) / 1024; // mkfs.fat counts 1 KiB blocks
    const QString fat = layout == Layout::Floppy12 ? "12"
        : layout == Layout::Fat32At2048            ? "32"
                                                   : "16";
    QStringList args{"-F", fat, "--offset", QString::number(offset / 512)};
    if (layout == Layout::Fat32At2048)
        args << "-s"
             << "1";
    args << path << QString::number(sectors);
    error = run("mkfs.fat", args);
    if (!error.isEmpty())
        return error;
    return putFiles(path, offset, files);
}

// Makes the image at path; an error text when a tool failed.
inline QString make(const QString &path, Layout layout, const Files &files)
{
    switch (layout) {
    case Layout::FixedVhd:
    case Layout::DynamicVhd:
    case Layout::Qcow2: {
        const QString raw = path + ".raw";
        const QString error = makeRaw(raw, Layout::Mbr16At63, files);
        if (!error.isEmpty())
            return error;
        const QStringList format = layout == Layout::Qcow2 ? QStringList{"-O", "qcow2"}
            : layout == Layout::FixedVhd ? QStringList{"-O", "vpc", "-o", "subformat=fixed"}
                                         : QStringList{"-O", "vpc", "-o", "subformat=dynamic"};
        const QString converted
            = run("qemu-img", QStringList{"convert", "-f", "raw"} + format << raw << path);
        QFile::remove(raw);
        return converted;
    }
    default:
        return makeRaw(path, layout, files);
    }
}

// What an mtools program prints on the volume at offset, whether it succeeded or not.
inline QString mtoolsOutput(
    const QString &name, const QString &path, qint64 offset, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MTOOLSRC", "/dev/null");
    process.setProcessEnvironment(environment);
    process.start(tool(name), QStringList{"-i", mtoolsImage(path, offset)} + args);
    process.waitForFinished();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// A file of the volume at offset, read by mtools itself.
inline QByteArray read(const QString &path, qint64 offset, const QString &name)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MTOOLSRC", "/dev/null");
    environment.insert("MTOOLS_SKIP_CHECK", "1");
    process.setProcessEnvironment(environment);
    process.start(tool("mtype"), {"-i", mtoolsImage(path, offset), "::" + name});
    if (!process.waitForFinished() || process.exitCode() != 0)
        return "<missing>";
    return process.readAllStandardOutput();
}

// The names in a directory of the volume, one a line, as mtools lists them.
inline QString listing(const QString &path, qint64 offset, const QString &dir)
{
    return mtoolsOutput("mdir", path, offset, {"-b", "-a", "::" + dir});
}

// A directory of the volume as mdir lists it: short name, extension, size, date, time
// and the long name, one entry a line.
inline QString entries(const QString &path, qint64 offset, const QString &dir)
{
    return mtoolsOutput("mdir", path, offset, {"-a", "::" + dir});
}

// The DOS marks of a file as mattrib shows them ("A  SH"), without its name.
inline QString marks(const QString &path, qint64 offset, const QString &name)
{
    return mtoolsOutput("mattrib", path, offset, {"::" + name}).section("::", 0, 0).trimmed();
}

// Runs an mtools program on the volume at offset: "mattrib", {"+r", "::MSDOS.SYS"}.
inline QString mtools(const QString &path, qint64 offset, const QString &name, QStringList args)
{
    return run(name, QStringList{"-i", mtoolsImage(path, offset)} + args);
}

// Whether fsck.fat finds the volume at offset clean; the volume is checked in a copy,
// since fsck.fat takes no offset.
inline QString fsckErrors(const QString &path, qint64 offset)
{
    QFile image(path);
    if (!image.open(QIODevice::ReadOnly) || !image.seek(offset))
        return "cannot read " + path;
    QTemporaryDir dir;
    QFile volume(dir.filePath("volume"));
    if (!volume.open(QIODevice::WriteOnly))
        return "cannot copy the volume";
    while (!image.atEnd())
        volume.write(image.read(1 << 20));
    volume.close();
    QProcess process;
    process.start(tool("fsck.fat"), {"-n", volume.fileName()});
    process.waitForFinished();
    if (process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    return QString();
}

} // namespace DiskImageFixture

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/machinefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>
#include <optional>

namespace MachineFile {

namespace {

// A machine file is a few kilobytes of text; anything larger, or with a NUL byte near its
// start, is a disk image.
constexpr qint64 kLargest = 4 << 20;
// Only these first bytes are searched for a NUL and for the XML markers, so a file starting with
// "<?xml" whose "<VirtualBox" element begins later is not taken as a machine file.
constexpr qint64 kHead = 4096;

// The emulator names put into each result, found or refused.
const QString kDosBox = QStringLiteral("DOSBox configuration");
const QString k86Box = QStringLiteral("86Box configuration");
const QString kPcem = QStringLiteral("PCem configuration");
const QString kVirtualBox = QStringLiteral("VirtualBox machine");

// A found result has a path and no reason; refused, below, has a reason and no path, and both name
// the emulator.
DriveC found(const QString &emulator, const QString &path)
{
    return DriveC{DriveC::Kind::Found, emulator, path, QString()};
}

DriveC refused(const QString &emulator, const QString &reason)
{
    return DriveC{DriveC::Kind::Refused, emulator, QString(), reason};
}

// A path as the machine file gives it, made absolute: "~" is HOME, a relative path lies
// in the machine file's folder.
QString absolute(const QString &machineFile, QString path)
{
    // Only "~" alone or "~/" is expanded, so "~/dos/c.img" becomes HOME followed by "/dos/c.img";
    // a "~name" form is left as a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    // For the machine file "/vm/box.conf", "disks/../c.img" becomes "/vm/c.img", since cleanPath
    // folds the "..".
    return QDir::cleanPath(QFileInfo(machineFile).absolutePath() + QLatin1Char('/') + path);
}

struct IniLine {
    QString section; // lower case
    QString key; // lower case; empty for a line that is no key
    QString value;
    QString text; // the whole line, trimmed
};

// Section headers become no entries of their own; lines before any header get an empty section,
// and comment or keyless lines keep their text, which the DOSBox [autoexec] reading relies on.
QList<IniLine> iniLines(const QString &text)
{
    QList<IniLine> lines;
    QString section;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The name is lowered, so "[AutoExec]" matches the lookups for "autoexec".
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        IniLine entry{section, QString(), QString(), line};
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // An '=' at position 0 makes no key, and neither does a line starting with '#' or ';'.
        // "hdd_01_fn = c.img" gives the key "hdd_01_fn" and the value "c.img".
        if (equals > 0 && !line.startsWith(QLatin1Char('#'))
            && !line.startsWith(QLatin1Char(';'))) {
            entry.key = line.left(equals).trimmed().toLower();
            entry.value = line.mid(equals + 1).trimmed();
        }
        lines.append(entry);
    }
    return lines;
}

bool hasSection(const QList<IniLine> &lines, const QString &name)
{
    return std::any_of(
        lines.begin(), lines.end(), [&name](const IniLine &l) { return l.section == name; });
}

bool hasKey(const QList<IniLine> &lines, const QRegularExpression &key)
{
    // Keyless lines are skipped, so no pattern can match them through an empty key.
    return std::any_of(lines.begin(), lines.end(),
        [&key](const IniLine &l) { return !l.key.isEmpty() && key.match(l.key).hasMatch(); });
}

// A DOSBox command line split as its shell splits it: blanks separate, double quotes
// group.
QStringList commandWords(const QString &line)
{
    QStringList words;
    QString word;
    bool quoted = false;
    // any notes that a word has begun, so "" still yields an empty word while a run of blanks
    // yields none: mount c "My Games" gives mount, c and My Games.
    bool any = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any)
                words.append(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any)
        words.append(word);
    return words;
}

// What a mount or imgmount line does to drive C:: the path it mounts there, "-" for an
// unmount, empty when it leaves C: alone.
QString dosBoxMountOfC(const QStringList &words)
{
    // Options whose next word is their value; that word is skipped so it is not taken for the
    // drive or the path, so imgmount c c.img -t hdd -size 512,63,16,142 leaves the positional
    // words c and c.img.
    static const QStringList withValue = {QStringLiteral("-t"), QStringLiteral("-size"),
        QStringLiteral("-freesize"), QStringLiteral("-label"), QStringLiteral("-fs"),
        QStringLiteral("-ide"), QStringLiteral("-usecd"), QStringLiteral("-o"),
        QStringLiteral("-el"), QStringLiteral("-chs"), QStringLiteral("-reservecyl")};
    QStringList positional;
    bool unmount = false;
    // Starts at 1 to pass over the verb.
    for (int i = 1; i < words.size(); ++i) {
        const QString word = words.at(i).toLower();
        if (word.startsWith(QLatin1Char('-'))) {
            if (word == QLatin1String("-u"))
                unmount = true;
            else if (withValue.contains(word))
                ++i;
            continue;
        }
        positional.append(words.at(i));
    }
    if (positional.isEmpty())
        return QString();
    // The first positional word is the drive, given as "c" or "C:".
    QString drive = positional.first().toLower();
    if (drive.endsWith(QLatin1Char(':')))
        drive.chop(1);
    if (drive != QLatin1String("c"))
        return QString();
    // A "-u" anywhere makes the line an unmount of C:, even when a path follows. "-" keeps that
    // apart from the empty result for a line that leaves C: alone.
    if (unmount)
        return QStringLiteral("-");
    // "mount c" with no path counts as leaving C: alone.
    return positional.size() > 1 ? positional.at(1) : QString();
}

DriveC fromDosBox(const QString &file, const QList<IniLine> &lines)
{
    // The last line that touches C: decides: "mount c a" followed by "mount -u c" leaves nothing
    // mounted, and the file is refused.
    QString mounted;
    for (const IniLine &line : lines) {
        if (line.section != QLatin1String("autoexec"))
            continue;
        QString command = line.text;
        // Leading '@' signs (the batch prefix that hides echoing) are dropped before the verb is
        // read.
        while (command.startsWith(QLatin1Char('@')))
            command.remove(0, 1);
        const QStringList words = commandWords(command);
        if (words.isEmpty())
            continue;
        const QString verb = words.first().toLower();
        if (verb != QLatin1String("mount") && verb != QLatin1String("imgmount"))
            continue; // comments (#, rem, ::) and every other command
        const QString path = dosBoxMountOfC(words);
        if (!path.isEmpty())
            mounted = path == QLatin1String("-") ? QString() : path;
    }
    if (mounted.isEmpty())
        return refused(kDosBox, QStringLiteral("its [autoexec] section mounts no drive C:"));
    return found(kDosBox, absolute(file, mounted));
}

DriveC from86Box(const QString &file, const QList<IniLine> &lines)
{
    static const QRegularExpression key(QStringLiteral("^hdd_(\\d+)_fn$"));
    // Ordered by number, so the lowest-numbered disk is taken. emplace keeps the first line for a
    // repeated number, and "hdd_01_fn" and "hdd_1_fn" both give 1.
    std::map<int, QString> disks;
    for (const IniLine &line : lines) {
        const QRegularExpressionMatch match = key.match(line.key);
        if (match.hasMatch() && !line.value.isEmpty())
            disks.emplace(match.captured(1).toInt(), line.value);
    }
    if (disks.empty())
        return refused(k86Box, QStringLiteral("it names no hard disk image"));
    return found(k86Box, absolute(file, disks.begin()->second));
}

DriveC fromPcem(const QString &file, const QList<IniLine> &lines)
{
    // The first non-empty hdc_fn wins, in any section.
    for (const IniLine &line : lines) {
        if (line.key == QLatin1String("hdc_fn") && !line.value.isEmpty())
            return found(kPcem, absolute(file, line.value));
    }
    return refused(kPcem, QStringLiteral("it names no first hard disk (hdc_fn)"));
}

QString normalUuid(QString uuid)
{
    // Lowered and stripped of braces, so "{ABC-1}" and "abc-1" name the same disk in the registry
    // and in an attachment.
    uuid = uuid.trimmed().toLower();
    if (uuid.startsWith(QLatin1Char('{')) && uuid.endsWith(QLatin1Char('}')))
        uuid = uuid.mid(1, uuid.size() - 2);
    return uuid;
}

struct VboxDisk {
    QString location;
    QString format;
    bool differencing = false;
};

DriveC fromVirtualBox(const QString &file, const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QStringList open; // the names of the elements the reader is in
    QHash<QString, VboxDisk> disks;
    // Above zero inside a HardDisk element; a HardDisk nested in another is marked differencing.
    int hardDiskDepth = 0;
    bool inCurrentController = false;
    bool controllerDone = false;
    bool inHardDiskAttachment = false;
    struct Choice {
        int port = 0;
        int device = 0;
        QString uuid;
    };
    std::optional<Choice> chosen;
    Choice attachment;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            const QXmlStreamAttributes a = xml.attributes();
            const QString parent = open.isEmpty() ? QString() : open.last();
            if (name == QLatin1String("HardDisk")) {
                // A uuid seen twice keeps its last entry, since insert replaces.
                disks.insert(normalUuid(a.value(QLatin1String("uuid")).toString()),
                    VboxDisk{a.value(QLatin1String("location")).toString(),
                        a.value(QLatin1String("format")).toString(), hardDiskDepth > 0});
                ++hardDiskDepth;
            } else if (name == QLatin1String("StorageController") && open.size() >= 2
                && open.at(open.size() - 2) == QLatin1String("Machine") && !controllerDone) {
                // The machine's own controllers are its current state; a snapshot's
                // lie inside its Snapshot element.
                inCurrentController = true;
            } else if (name == QLatin1String("AttachedDevice") && inCurrentController) {
                // Compared without case; any other device type, such as a DVD drive, clears the
                // flag, so its Image is ignored.
                inHardDiskAttachment = a.value(QLatin1String("type"))
                                           .compare(QLatin1String("HardDisk"), Qt::CaseInsensitive)
                    == 0;
                attachment = Choice{a.value(QLatin1String("port")).toInt(),
                    a.value(QLatin1String("device")).toInt(), QString()};
            } else if (name == QLatin1String("Image") && inHardDiskAttachment
                && parent == QLatin1String("AttachedDevice")) {
                attachment.uuid = normalUuid(a.value(QLatin1String("uuid")).toString());
                // The lowest (port, device) wins among the hard disks attached: port 0 device 1
                // beats port 1 device 0.
                if (!chosen
                    || std::pair(attachment.port, attachment.device)
                        < std::pair(chosen->port, chosen->device))
                    chosen = attachment;
            }
            open.append(name);
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = xml.name().toString();
            if (name == QLatin1String("HardDisk"))
                --hardDiskDepth;
            else if (name == QLatin1String("AttachedDevice"))
                inHardDiskAttachment = false;
            else if (name == QLatin1String("StorageController") && inCurrentController) {
                inCurrentController = false;
                // Set only when a disk was chosen, so a controller holding nothing but a DVD drive
                // lets the next one be searched, while the first that yields a disk ends the
                // search.
                controllerDone = chosen.has_value();
            }
            if (!open.isEmpty())
                open.removeLast();
        }
    }
    if (xml.hasError())
        return refused(
            kVirtualBox, QStringLiteral("it is not well-formed XML: ") + xml.errorString());
    if (!chosen)
        return refused(
            kVirtualBox, QStringLiteral("no hard disk is attached to its storage controllers"));
    // Looked up only after the whole file is read, so the registry may come before or after the
    // controllers.
    const auto disk = disks.constFind(chosen->uuid);
    if (disk == disks.constEnd() || disk->location.isEmpty())
        return refused(kVirtualBox,
            QStringLiteral("its first hard disk {%1} is not in the machine's media registry")
                .arg(chosen->uuid));
    // Only a nested VDI is refused; a nested image of another format is returned as found.
    if (disk->differencing && disk->format.compare(QLatin1String("VDI"), Qt::CaseInsensitive) == 0)
        return refused(kVirtualBox,
            QStringLiteral(
                "its current state is a snapshot's differencing VDI image, %1, which QEMU "
                "cannot read; delete the snapshot or clone the disk first")
                .arg(absolute(file, disk->location)));
    return found(kVirtualBox, absolute(file, disk->location));
}

} // namespace

DriveC driveC(const QString &file)
{
    QFile f(file);
    const QFileInfo info(file);
    // Anything but a regular file of at most kLargest bytes that opens for reading returns the
    // default DriveC, as does every file not taken as a machine file.
    if (!info.isFile() || info.size() > kLargest || !f.open(QIODevice::ReadOnly))
        return DriveC{};
    // peek does not consume, so readAll below still reads from the start.
    const QByteArray head = f.peek(kHead);
    if (head.contains('\0'))
        return DriveC{};
    const QByteArray bytes = f.readAll();
    if (head.trimmed().startsWith("<?xml") || head.contains("<VirtualBox")) {
        // XML without the VirtualBox element in its head is no machine file.
        if (!head.contains("<VirtualBox"))
            return DriveC{};
        return fromVirtualBox(file, bytes);
    }
    // Carriage returns are removed, so files with CRLF line ends split like LF ones.
    const QList<IniLine> lines = iniLines(QString::fromUtf8(bytes).remove(QLatin1Char('\r')));
    // The order of checks matters: a file with a [hard disks] section and an hdc_fn key is read as
    // 86Box, and any 86Box or PCem key wins over an [autoexec] section.
    if (hasSection(lines, QStringLiteral("hard disks"))
        || hasKey(lines, QRegularExpression(QStringLiteral("^hdd_\\d+_fn$"))))
        return from86Box(file, lines);
    if (hasKey(lines, QRegularExpression(QStringLiteral("^hd[c-j]_fn$"))))
        return fromPcem(file, lines);
    // A DOSBox file is known by its [autoexec] section, or by [dosbox] and [sdl] together.
    if (hasSection(lines, QStringLiteral("autoexec"))
        || (hasSection(lines, QStringLiteral("dosbox"))
            && hasSection(lines, QStringLiteral("sdl"))))
        return fromDosBox(file, lines);
    return DriveC{};
}

} // namespace MachineFile

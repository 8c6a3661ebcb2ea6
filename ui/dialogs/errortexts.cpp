// SPDX-License-Identifier: GPL-3.0-or-later
#include "errortexts.h"

#include "core/document/drivec.h"

#include <QHash>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace ErrorTexts {

namespace {

// The C library's text for an errno value, decoded from the locale's 8-bit encoding that strerror
// returns it in.
QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The way out for a container disk that cannot be reached: a raw copy of it.
QString convertHint()
{
    return QString::fromUtf8("Можно и преобразовать его в простой образ:\n"
                             "qemu-img convert -O raw ОБРАЗ drive-c.img");
}

// The reason for an image whose format cannot be changed in place: format is named in the
// sentence, and the raw-copy hint follows after a trailing space.
QString cannotEditFormat(const QString &format)
{
    return QString::fromUtf8("Образ диска в формате %1 нельзя править на месте. ").arg(format)
        + convertHint();
}

QString driveCMayBe()
{
    return QString::fromUtf8("BOOTPAD_DRIVE_C может указывать папку, образ диска или файл "
                             "машины эмулятора (DOSBox, 86Box, PCem, VirtualBox).");
}

// Where drive C: was looked for, and what else it may be: the line under a message about
// a file, or drive C:, not found there.
QString whereDriveCWasLookedFor()
{
    // The WinePrefix kind gets its own sentence naming the prefix path. The other four kinds share
    // one sentence naming the variable and a word for the kind. When machine is empty, only the
    // variable and that word are shown; otherwise the machine file and the resolved path are shown
    // as well.
    const DosPath::DriveC drive = DosPath::driveC();
    using Kind = DosPath::DriveC::Kind;
    QString where;
    switch (drive.kind) {
    case Kind::WinePrefix:
        where = QString::fromUtf8("Диск C: искали в префиксе Wine: %1.").arg(drive.path);
        break;
    case Kind::Folder:
    case Kind::Image:
    case Kind::Missing:
    case Kind::Refused: {
        // Folder and Image get their own word, while Missing and Refused both get the same "it is
        // not there" word.
        const QString what = drive.kind == Kind::Folder ? QString::fromUtf8("папка")
            : drive.kind == Kind::Image                 ? QString::fromUtf8("образ диска")
                                                        : QString::fromUtf8("его нет");
        where = drive.machine.isEmpty()
            ? QString::fromUtf8("Диск C: искали там, где указывает BOOTPAD_DRIVE_C=%1 (%2).")
                  .arg(drive.variable, what)
            : QString::fromUtf8("Диск C: искали там, где указывает BOOTPAD_DRIVE_C=%1 (%2): "
                                "%3 (%4).")
                  .arg(drive.variable, drive.machine, drive.path, what);
        break;
    }
    }
    // Every kind ends with the same sentence on what the variable may name, joined by one space.
    return where + QLatin1Char(' ') + driveCMayBe();
}

// Which check a damaged FAT failed, as the user reads it.
QString damageText(const QString &check)
{
    // Built once, on the first call. The keys are the English check names that arrive in
    // error.detail for ImageDamaged, and each is paired with a UTF-8 sentence.
    static const QHash<QString, const char *> texts = {
        {QStringLiteral("boot sector"), "загрузочный сектор не читается"},
        {QStringLiteral("media byte"), "байт носителя в таблице FAT неверен"},
        {QStringLiteral("FAT copies"), "две копии таблицы FAT различаются"},
        {QStringLiteral("loop"), "цепочка кластеров файла замкнута в кольцо"},
        {QStringLiteral("cross-link"), "два файла занимают один и тот же кластер"},
        {QStringLiteral("chain length"), "длина цепочки кластеров не совпадает с размером файла"},
        {QStringLiteral("free cluster in a chain"),
            "в цепочке кластеров файла есть свободный кластер"},
        {QStringLiteral("bad cluster number"), "в цепочке кластеров неверный номер кластера"},
    };
    const auto found = texts.constFind(check);
    // A check name with no entry is shown as it stands rather than dropped. For example, "loop"
    // maps to its sentence, while an unknown "xyz" is shown as "xyz".
    return found == texts.constEnd() ? check : QString::fromUtf8(*found);
}

// Russian has three forms of a noun after a number: 1 копия, 2 копии, 5 копий.
QString countForm(qsizetype n, const char *one, const char *few, const char *many)
{
    // Worked examples: 21 gives units 1 and tens 21, so the form is one. 11 gives tens 11, so the
    // form is many. 3 and 22 take few. 12 has units 2 but tens 12, so it takes many. 0 and 5 take
    // many.
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    const char *form = units == 1 && tens != 11                ? one
        : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few
                                                               : many;
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(form);
}

// Why it failed, on a line of its own under the message; empty when nothing more is known.
QString reasonOf(const FileError &error)
{
    // Each kind picks its own reason. None, TooLarge, Failed and SaveCutShort give none, so
    // message() shows the headline alone; TooLarge and SaveCutShort never get here from message(),
    // which returns earlier for them.
    switch (error.kind) {
    case FileError::Kind::System:
        // A nonzero errno wins over detail. With errno 0 the detail text is the reason, and it may
        // be empty.
        return error.sysErrno != 0 ? systemText(error.sysErrno) : error.detail;
    case FileError::Kind::LinkRefused:
        // A refused link is worded as the platform's permission-denied text.
        return systemText(EACCES);
    case FileError::Kind::NotRegularFile:
        // detail names what it is instead: "FIFO", "socket", "character device".
        return error.detail.isEmpty()
            ? QStringLiteral("Not a regular file")
            : QStringLiteral("Not a regular file: it is a %1").arg(error.detail);
    case FileError::Kind::OutsideDrive:
        return QStringLiteral("The path leads out of its drive");
    case FileError::Kind::None:
    case FileError::Kind::TooLarge:
    case FileError::Kind::Failed:
    case FileError::Kind::SaveCutShort:
        return QString();
    case FileError::Kind::ImageFormat:
        // A non-empty detail replaces the standard cannot-edit sentence and its hint.
        return error.detail.isEmpty() ? cannotEditFormat(error.format) : error.detail;
    case FileError::Kind::FuseMissing:
        return QString::fromUtf8("Образ диска в формате %1 читается через FUSE, а его здесь "
                                 "нет (нет %2); установите пакет fuse3. ")
                   .arg(error.format, error.detail)
            + convertHint();
    case FileError::Kind::ContainerRefused:
        // A differencing VHD gets its own fixed explanation; any other refused container shows
        // format and the helper's detail.
        if (error.format == QLatin1String("differencing VHD"))
            return QString::fromUtf8("Разностный VHD QEMU читает без родительского диска, "
                                     "поэтому он не открыт. Объедините его с родительским "
                                     "диском в эмуляторе.");
        return QString::fromUtf8("QEMU не открыл образ диска в формате %1: %2")
            .arg(error.format, error.detail);
    case FileError::Kind::MachineFileRefused:
        return QString::fromUtf8("BOOTPAD_DRIVE_C=%1 (%2) не указывает диск C:: %3.")
                   .arg(error.image, error.format, error.detail)
            + QLatin1Char(' ') + driveCMayBe();
    case FileError::Kind::Worded:
        return error.detail;
    case FileError::Kind::ImageDamaged:
        return QString::fromUtf8("Файловая система образа диска %1 повреждена: %2. В образ "
                                 "ничего не записано. Проверьте диск программой fsck.fat "
                                 "или проверкой диска в эмуляторе (scandisk).")
            .arg(error.image, damageText(error.detail));
    case FileError::Kind::ImageInUse:
        return QString::fromUtf8("Образ диска %1 открыт для записи другой программой: %2. "
                                 "Закройте её (остановите эмулятор) и сохраните снова.")
            .arg(error.image, error.holder);
    case FileError::Kind::ImageFull:
        return QString::fromUtf8("В образе диска %1 нет места для нового содержимого файла.")
            .arg(error.image);
    case FileError::Kind::RootFolderFull:
        return QString::fromUtf8("В корневой папке образа диска %1 нет места для новой записи.")
            .arg(error.image);
    case FileError::Kind::ImageNotWritable:
        return QString::fromUtf8("Нет права на запись в образ диска %1.").arg(error.image);
    case FileError::Kind::DosReadOnly:
        return QString::fromUtf8("В образе диска %1 файл помечен в DOS как «только для чтения».")
            .arg(error.image);
    // A container disk's helpers (format names the container) are QEMU's and FUSE's; the
    // rest are mtools, which read the image itself.
    case FileError::Kind::HelperMissing:
        // For a container disk only the missing program and the conversion hint are given. For a
        // directly read image the text names the image instead.
        if (!error.format.isEmpty())
            return QString::fromUtf8("Не установлена программа %1. ").arg(error.detail)
                + convertHint();
        return QString::fromUtf8("Не найдена программа %1 из пакета mtools, через которую "
                                 "читается образ диска %2.")
            .arg(error.detail, error.image);
    case FileError::Kind::HelperFailed:
        if (!error.format.isEmpty())
            return QString::fromUtf8("Программа %1 не справилась с образом диска %2.")
                .arg(error.detail, error.image);
        return QString::fromUtf8("Программа %1 (mtools) не справилась с образом диска %2.")
            .arg(error.detail, error.image);
    case FileError::Kind::HelperTimedOut:
        if (!error.format.isEmpty())
            return QString::fromUtf8("Программа %1 не ответила вовремя и остановлена; "
                                     "образ диска %2 не изменён.")
                .arg(error.detail, error.image);
        return QString::fromUtf8("Программа %1 (mtools) не ответила вовремя и остановлена; "
                                 "файл в образе диска %2 не изменён.")
            .arg(error.detail, error.image);
    case FileError::Kind::ReadBackMismatch:
        return QString::fromUtf8("Новое содержимое прочиталось из образа диска %1 не таким, "
                                 "каким было записано; файл не изменён.")
            .arg(error.image);
    }
    // Reached when kind matches none of the cases above; detail is then shown as it stands.
    return error.detail;
}

// Appends one line per kept path, old-content copies first and then new-content ones, each
// starting with its own newline. The result is empty when both lists are empty, and then message()
// adds nothing.
QString keptCopies(const FileError &error)
{
    QString text;
    for (const QString &copy : error.keptOldContent)
        text += QStringLiteral("\nThe old content is kept in ") + copy;
    for (const QString &entry : error.keptNewContent)
        text += QStringLiteral("\nThe new content is in ") + entry;
    return text;
}

// What saves killed before they finished left behind, one paragraph for each kind of copy,
// each listed newest first under a heading that says how many there are.
QString leftovers(const FileError &notice)
{
    // Example: three old copies and no new ones give one paragraph whose heading says 3 with the
    // few-form noun, followed by the three paths on separate lines in list order. One copy uses a
    // singular sentence with no count. Both lists empty give an empty string.
    QStringList paragraphs;
    const qsizetype old = notice.keptOldContent.size();
    if (old == 1)
        paragraphs.append(QString::fromUtf8("Прерванное сохранение оставило копию прежнего "
                                            "содержимого этого файла:\n")
            + notice.keptOldContent.first());
    else if (old > 1)
        paragraphs.append(QString::fromUtf8("Прерванные сохранения оставили %1 прежнего "
                                            "содержимого этого файла, новые первыми:\n")
                              .arg(countForm(old, "копию", "копии", "копий"))
            + notice.keptOldContent.join(QLatin1Char('\n')));
    const qsizetype fresh = notice.keptNewContent.size();
    if (fresh == 1)
        paragraphs.append(QString::fromUtf8("Прерванное сохранение оставило временный файл с "
                                            "новым содержимым этого файла:\n")
            + notice.keptNewContent.first());
    else if (fresh > 1)
        paragraphs.append(
            QString::fromUtf8("Прерванные сохранения оставили %1 с новым "
                              "содержимым этого файла, новые первыми:\n")
                .arg(countForm(fresh, "временный файл", "временных файла", "временных файлов"))
            + notice.keptNewContent.join(QLatin1Char('\n')));
    // When both kinds were left, their two paragraphs are separated by a blank line.
    return paragraphs.join(QStringLiteral("\n\n"));
}

// The first line of every other message. Open and Save use English sentences with the path, and
// StartUp falls through to a Russian sentence appended to the path.
QString headline(const FileError &error)
{
    switch (error.action) {
    case FileError::Action::Open:
        return QStringLiteral("Cannot open file %1").arg(error.path);
    case FileError::Action::Save:
        return QStringLiteral("Cannot create file %1").arg(error.path);
    case FileError::Action::StartUp:
        break;
    }
    return error.path + QString::fromUtf8("Не может быть открытым в данной программе");
}

} // namespace

// TooLarge and SaveCutShort return their own text with no headline, and StartUp returns the
// headline alone. Every other case is the headline, then the reason on the next line if there is
// one, then the kept copies.
QString message(const FileError &error)
{
    if (error.kind == FileError::Kind::TooLarge)
        return QStringLiteral("Text exceeds memo capacity");
    if (error.kind == FileError::Kind::SaveCutShort)
        return leftovers(error);
    const QString text = headline(error);
    // The start-up message is the file's name and one sentence, nothing more.
    if (error.action == FileError::Action::StartUp)
        return text;
    QString reason = reasonOf(error);
    // The drive C: note goes on its own line under any reason, or becomes the reason when there is
    // none.
    if (error.notFoundOnDriveC)
        reason += (reason.isEmpty() ? QString() : QStringLiteral("\n")) + whereDriveCWasLookedFor();
    // The kept-copy lines bring their own leading newlines, so they follow the headline or the
    // reason directly.
    return (reason.isEmpty() ? text : text + QLatin1Char('\n') + reason) + keptCopies(error);
}

QString saveChangesQuestion(const QString &fileName)
{
    return QString::fromUtf8("Сохранить изменения в %1?").arg(fileName);
}

QString changedOnDiskQuestion(const QString &fileName)
{
    // The question ends on a line of its own below the explanation.
    return QString::fromUtf8("Файл %1 был изменён на диске после открытия или последнего "
                             "сохранения.\nПерезаписать его?")
        .arg(fileName);
}

} // namespace ErrorTexts

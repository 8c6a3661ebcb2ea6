#include "errortexts.h"

#include <cerrno>
#include <cstring>

namespace ErrorTexts {

namespace {

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Why it failed, on a line of its own under the message; empty when nothing more is known.
QString reasonOf(const FileError &error)
{
    switch (error.kind) {
    case FileError::Kind::System:
        return error.sysErrno != 0 ? systemText(error.sysErrno) : error.detail;
    case FileError::Kind::LinkRefused:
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
    // The disk-image code words these itself for now.
    case FileError::Kind::ImageFormat:
    case FileError::Kind::ImageDamaged:
    case FileError::Kind::ImageInUse:
    case FileError::Kind::ImageFull:
    case FileError::Kind::RootFolderFull:
    case FileError::Kind::DosReadOnly:
    case FileError::Kind::HelperMissing:
    case FileError::Kind::HelperFailed:
    case FileError::Kind::HelperTimedOut:
    case FileError::Kind::ReadBackMismatch:
    case FileError::Kind::Worded:
        return error.detail;
    }
    return error.detail;
}

QString keptCopies(const FileError &error)
{
    QString text;
    for (const QString &copy : error.keptOldContent)
        text += QStringLiteral("\nThe old content is kept in ") + copy;
    return text;
}

// What saves killed before they finished left behind, one paragraph for each kind of copy.
QString leftovers(const FileError &notice)
{
    QStringList paragraphs;
    if (!notice.keptOldContent.isEmpty())
        paragraphs.append(QString::fromUtf8("Прерванное сохранение оставило копию прежнего "
                                            "содержимого этого файла:\n")
            + notice.keptOldContent.join(QLatin1Char('\n')));
    if (!notice.keptNewContent.isEmpty())
        paragraphs.append(QString::fromUtf8("Прерванное сохранение оставило временный файл с "
                                            "новым содержимым этого файла:\n")
            + notice.keptNewContent.join(QLatin1Char('\n')));
    return paragraphs.join(QStringLiteral("\n\n"));
}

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
    const QString reason = reasonOf(error);
    return (reason.isEmpty() ? text : text + QLatin1Char('\n') + reason) + keptCopies(error);
}

QString saveChangesQuestion(const QString &fileName)
{
    return QString::fromUtf8("Сохранить изменения в %1?").arg(fileName);
}

QString changedOnDiskQuestion(const QString &fileName)
{
    return QString::fromUtf8("Файл %1 был изменён на диске после открытия или последнего "
                             "сохранения.\nПерезаписать его?")
        .arg(fileName);
}

} // namespace ErrorTexts

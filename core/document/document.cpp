// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/document.h"

#include "core/document/dospath.h"
#include "core/document/drivec.h"
#include "core/document/startupfiles.h"
#include "core/file/documentfile.h"
#include "core/text/textdocument.h"

#include <QFileInfo>

#include <new>

namespace {

qint64 resolvedMaxFileBytes(qint64 maxFileBytes)
{
    return maxFileBytes < 0 ? FileIO::defaultMaxFileSize() : maxFileBytes;
}

FileError tooLarge()
{
    return FileError::of(FileError::Kind::TooLarge);
}

} // namespace

Document::Document(TextDocument &text, DocumentWindow &window, qint64 maxFileBytes)
    : m_text(text)
    , m_window(window)
    , m_maxFileBytes(resolvedMaxFileBytes(maxFileBytes))
{
}

std::unique_ptr<ReadAhead> Document::readAheadFor(
    const QStringList &args, qint64 maxFileBytes, qint64 minBytes)
{
    // A file inside a disk image is read through mtools when it is loaded.
    if (args.isEmpty() || DosPath::isInDriveImage(args.first()))
        return nullptr;
    const QString hostPath = DosPath::toHost(args.first());
    // A missing file counts as empty: the load creates it.
    if (minBytes > 0 && QFileInfo(hostPath).size() < minBytes)
        return nullptr;
    return std::make_unique<ReadAhead>(hostPath, resolvedMaxFileBytes(maxFileBytes));
}

void Document::startUp(const QStringList &args)
{
    if (args.isEmpty())
        return;
    const QString path = args.first();
    const std::unique_ptr<DriveFile> file = DosPath::locate(path);
    // A missing file is created, never one that exists replaced.
    if (file->canOpenForReading()) {
        loadFrom(path, *file);
        return;
    }
    const FileError created = file->createNew();
    if (!created.isError()) {
        loadFrom(path, *file);
        return;
    }
    m_window.showError(created.during(FileError::Action::StartUp, path));
    LoadDocument(StartupFiles::AutoexecBat);
}

void Document::LoadDocument(const QString &path)
{
    loadFrom(path, *DosPath::locate(path));
}

void Document::loadFrom(const QString &path, DriveFile &file)
{
    const CodePage &pageBefore = m_text.codePage();
    FileStamp stamp;
    try {
        LineText lines;
        FileError error = readLines(file, lines, stamp);
        if (error.isError()) {
            error.notFoundOnDriveC = DosPath::notFoundOnDriveC(path, file.hostPath(), error);
            m_window.showError(error.during(FileError::Action::Open, path));
            return;
        }
        // The new file's page is set before its text comes in, so that the editor lays
        // out and measures the new text once, in its own page.
        m_text.setCodePage(m_pages.forFile(path));
        // The same text leaves the editor alone, its modified flag and selection included.
        if (!m_text.equals(lines.bytes)) {
            if (!m_text.setLines(std::move(lines))) {
                m_text.setCodePage(pageBefore);
                m_window.showError(tooLarge().during(FileError::Action::Open, path));
                return;
            }
            m_text.setModified(false);
        }
    } catch (const std::bad_alloc &) {
        // Memory ran out on the way into the editor; the document stays as it was.
        m_text.setCodePage(pageBefore);
        m_window.showError(tooLarge().during(FileError::Action::Open, path));
        return;
    }
    FileName = path;
    m_hasFile = true;
    m_stamp = stamp;
    reportLeftoverCopies(file);
}

FileError Document::readLines(DriveFile &file, LineText &lines, FileStamp &stamp)
{
    // The early reading serves the first load only.
    const std::unique_ptr<ReadAhead> early = std::move(m_readAhead);
    if (early) {
        if (std::optional<LineText> read = early->take(file.hostPath(), m_maxFileBytes, &stamp)) {
            lines = std::move(*read);
            return {};
        }
    }
    // Taken before the read: a change made meanwhile then shows at the next save.
    stamp = file.stamp();
    return file.read(m_maxFileBytes, lines);
}

void Document::reportLeftoverCopies(DriveFile &file)
{
    const DriveFile::Leftovers left = file.leftovers();
    if (left.isEmpty())
        return;
    FileError notice = FileError::of(FileError::Kind::SaveCutShort, FileName);
    notice.keptOldContent = left.oldContent;
    notice.keptNewContent = left.newContent;
    m_window.showInformation(notice);
}

bool Document::modified() const
{
    return m_text.modified();
}

Document::Answer Document::AskSaveChanges()
{
    return m_window.askSaveChanges(FileName);
}

bool Document::settleUnsavedChanges()
{
    if (!m_text.modified())
        return true;
    switch (AskSaveChanges()) {
    case Answer::Cancel:
        return false;
    case Answer::No:
        return true;
    case Answer::Yes:
        break;
    }
    return save();
}

void Document::open()
{
    // The first label has always read "In,iBat,Cfg.Inf,Sys", its names run together; it is
    // kept so on purpose, as users know it. Not a typo to fix.
    const QStringList filters = {
        QStringLiteral("In,iBat,Cfg.Inf,Sys (*.ini *.bat *.cfg *.inf *.sys)"),
        QStringLiteral("Pas,Asm,H (*.pas *.asm)"),
        QStringLiteral("All (*)"),
    };
    QString startDirectory;
    QString initialName = m_lastOpenName;
    if (!m_lastOpenName.isEmpty()) {
        startDirectory = DosPath::hostDirectory(m_lastOpenName);
        initialName = DosPath::fileNamePart(m_lastOpenName);
    }
    const std::optional<QString> chosen
        = m_window.openFileName(initialName, startDirectory, filters);
    if (!chosen)
        return;
    m_lastOpenName = *chosen;
    // Unsaved changes get the save question before another file replaces them.
    if (!settleUnsavedChanges())
        return;
    LoadDocument(*chosen);
}

bool Document::mayReplace(DriveFile &file)
{
    if (!m_stamp.changedIn(file.stamp()))
        return true;
    return m_window.askOverwriteChanged(FileName) == Answer::Yes;
}

bool Document::write()
{
    const std::unique_ptr<DriveFile> file = DosPath::locate(FileName);
    // Another writer's change is not dropped without a word; a cancel keeps the edits.
    if (!mayReplace(*file))
        return false;
    const TextDocument::Pieces text = m_text.all();
    DocumentFile::CrLfSource content(text.first, text.second);
    const FileError error = file->write(content);
    if (error.isError()) {
        m_window.showError(error.during(FileError::Action::Save, FileName));
        return false;
    }
    m_stamp = file->stamp();
    m_text.setModified(false);
    return true;
}

void Document::applyCodePage()
{
    m_text.setCodePage(m_pages.forFile(FileName));
}

bool Document::save()
{
    // A file that is itself named "Untitled" is saved in place: what counts is whether
    // the document has a file, not its name.
    if (!m_hasFile)
        return saveAs();
    return write();
}

bool Document::saveAs()
{
    QString startDirectory;
    QString initialName = FileName;
    if (m_hasFile) {
        startDirectory = DosPath::hostDirectory(FileName);
        initialName = DosPath::fileNamePart(FileName);
    }
    const std::optional<QString> chosen = m_window.saveFileName(initialName, startDirectory);
    if (!chosen)
        return false;
    // What was known about the old file says nothing about another one.
    if (*chosen != FileName)
        m_stamp = FileStamp();
    FileName = *chosen;
    m_hasFile = true;
    applyCodePage();
    m_window.setCaption(DosPath::fileNamePart(FileName));
    return write();
}

bool Document::mayClose()
{
    return settleUnsavedChanges();
}

bool Document::allowsSessionEnd(const std::function<bool()> &mayInteract)
{
    if (!m_text.modified())
        return true;
    // Unsaved changes that cannot be asked about refuse the end rather than lose them.
    if (!mayInteract())
        return false;
    return mayClose();
}

void Document::loadShortcut(const QString &path)
{
    if (!settleUnsavedChanges())
        return;
    LoadDocument(path);
}

void Document::loadShortcutInWindowsDirectory(const QString &name)
{
    const QString directory = DosPath::windowsDirectory();
    if (directory.isEmpty()) {
        // Without it there is no file to load; a path formed from nothing would name
        // another file altogether.
        m_window.showError(
            FileError::of(FileError::Kind::Failed).during(FileError::Action::Open, name));
        return;
    }
    loadShortcut(DosPath::inDirectory(directory, name));
}

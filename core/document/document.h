// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/document/documentwindow.h"
#include "core/file/fileio.h"
#include "core/file/readahead.h"
#include "core/text/localepages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DriveFile;
class TextDocument;

// The one text file the window edits: its path, whether it has a file at all, and the
// commands on it (start-up load, Open, Save, Save As, the save and close questions, the
// start-up-file shortcuts). The text and the modified flag are the text document's.
class Document {
public:
    using Answer = DocumentWindow::Answer;

    static inline const QString Untitled = QStringLiteral("Untitled");

    // maxFileBytes limits the files that are loaded (negative: what memory allows).
    Document(TextDocument &text, DocumentWindow &window, qint64 maxFileBytes = -1);

    // The path exactly as it was given, or "Untitled".
    QString fileName() const { return FileName; }
    bool modified() const;
    void setMaxFileBytes(qint64 bytes) { m_maxFileBytes = bytes; }
    // The pages of the user's locale, which the file's name chooses between.
    void setLocalePages(const LocalePages &pages) { m_pages = pages; }

    // The start-up load of the command line's first argument (args: those after the
    // program's name).
    void startUp(const QStringList &args);
    // Starts reading the file startUp will load, while the window is still being built;
    // maxFileBytes as for the constructor. Null when there is nothing to read, or when the
    // file is smaller than minBytes: starting a thread costs more than reading a small file.
    static std::unique_ptr<ReadAhead> readAheadFor(
        const QStringList &args, qint64 maxFileBytes, qint64 minBytes = 0);
    // The smallest file the window reads ahead: below it, reading takes about as long as
    // starting the reading thread.
    static constexpr qint64 ReadAheadMinBytes = 1024 * 1024;
    // The early reading that the next load of the same file takes its lines from.
    void setReadAhead(std::unique_ptr<ReadAhead> readAhead) { m_readAhead = std::move(readAhead); }
    // Reads the file at path into the editor and makes it the document's file; a failure
    // is reported and leaves the document as it was.
    void LoadDocument(const QString &path);
    // The save question about the current file; it saves nothing.
    Answer AskSaveChanges();

    // Open: the Open dialog, the save question while there are unsaved changes, the load.
    void open();
    // Save and Save As; false when nothing was written (failed, or Save As cancelled).
    bool save();
    bool saveAs();
    // The close question; true when the window may close.
    bool mayClose();
    // The session is ending: true when it may. mayInteract is asked only when there are
    // unsaved changes, and says whether the question may be shown at all.
    bool allowsSessionEnd(const std::function<bool()> &mayInteract);
    // A start-up-file shortcut: the save question, then path.
    void loadShortcut(const QString &path);
    // The same for a file of the Windows directory, asked for anew every time.
    void loadShortcutInWindowsDirectory(const QString &name);

private:
    // Asks about unsaved changes and saves on Yes; true when the caller may go on.
    bool settleUnsavedChanges();
    // LoadDocument of the file at path, which file reaches.
    void loadFrom(const QString &path, DriveFile &file);
    // Tells what saves of file killed before they finished left behind.
    void reportLeftoverCopies(DriveFile &file);
    bool write();
    // Gives the text the page of the file's name; the bytes stay as they are.
    void applyCodePage();
    // Reads file into lines, or takes them from the early reading. stamp is what the
    // file was like before it was read.
    FileError readLines(DriveFile &file, LineText &lines, FileStamp &stamp);
    // Whether file may be replaced: unchanged since it was loaded or saved, gone, or the
    // user says so.
    bool mayReplace(DriveFile &file);

    TextDocument &m_text;
    DocumentWindow &m_window;
    qint64 m_maxFileBytes;
    // The document's path exactly as it was given, or "Untitled".
    QString FileName = Untitled;
    bool m_hasFile = false;
    // What the document's file was like when it was last loaded or saved.
    FileStamp m_stamp;
    QString m_lastOpenName;
    LocalePages m_pages;
    std::unique_ptr<ReadAhead> m_readAhead;
};

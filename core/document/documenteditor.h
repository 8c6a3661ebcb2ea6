#pragma once

#include "core/file/fileio.h"
#include "core/text/linetext.h"

class CodePage;

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// What the document needs of the editor that holds its text: the text as bytes of the
// document's code page with '\n' between lines, and the modified flag.
class DocumentEditor {
public:
    virtual ~DocumentEditor() = default;

    // Whether the editor holds exactly these bytes.
    virtual bool hasBytes(QByteArrayView lfBytes) const = 0;
    // Replaces the whole text in one step; false when the editor cannot hold it.
    virtual bool setLines(LineText lines) = 0;
    // The text in its file form, for writing.
    virtual std::unique_ptr<FileIO::Source> fileSource() const = 0;
    virtual bool modified() const = 0;
    virtual void setModified(bool modified) = 0;
    // The page the bytes are shown, typed, copied, found and printed in; the bytes stay.
    virtual void setCodePage(const CodePage &page) = 0;
};

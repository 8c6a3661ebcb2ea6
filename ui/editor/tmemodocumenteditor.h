/*
 * Declares an adapter through which the document layer drives a TMemo by the DocumentEditor
 * interface, holding the memo by a pointer it does not own.
 */
#pragma once

#include "core/document/documenteditor.h"

class TMemo;

// The document's view of the editor TMemo.
class TMemoDocumentEditor : public DocumentEditor {
public:
    explicit TMemoDocumentEditor(TMemo *memo);

    bool hasBytes(QByteArrayView lfBytes) const override;
    bool setLines(LineText lines) override;
    std::unique_ptr<FileIO::Source> fileSource() const override;
    bool modified() const override;
    void setModified(bool modified) override;
    void setCodePage(const CodePage &page) override;

private:
    TMemo *m_memo;
};

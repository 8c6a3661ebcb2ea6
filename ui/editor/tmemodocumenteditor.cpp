/*
 * Forwards each DocumentEditor call unchanged to the TMemo given at construction and returns its
 * result; every method dereferences that pointer, so the memo must outlive this object.
 */
#include "tmemodocumenteditor.h"

#include "tmemo.h"

TMemoDocumentEditor::TMemoDocumentEditor(TMemo *memo)
    : m_memo(memo)
{
}

bool TMemoDocumentEditor::hasBytes(QByteArrayView lfBytes) const
{
    return m_memo->hasBytes(lfBytes);
}

bool TMemoDocumentEditor::setLines(LineText lines)
{
    return m_memo->setLines(std::move(lines));
}

std::unique_ptr<FileIO::Source> TMemoDocumentEditor::fileSource() const
{
    return m_memo->fileSource();
}

bool TMemoDocumentEditor::modified() const
{
    return m_memo->modified();
}

void TMemoDocumentEditor::setModified(bool modified)
{
    m_memo->setModified(modified);
}

void TMemoDocumentEditor::setCodePage(const CodePage &page)
{
    m_memo->setCodePage(page);
}

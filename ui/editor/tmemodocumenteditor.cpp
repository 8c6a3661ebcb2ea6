#include "tmemodocumenteditor.h"

#include "documentfile.h"
#include "tmemo.h"

TMemoDocumentEditor::TMemoDocumentEditor(TMemo *memo)
    : m_memo(memo)
{
}

// The editor still holds one character per byte; these two decode the bytes through its
// code page until it takes the bytes themselves.
bool TMemoDocumentEditor::hasBytes(QByteArrayView lfBytes) const
{
    const QByteArray bytes = QByteArray::fromRawData(lfBytes.data(), lfBytes.size());
    return m_memo->hasText(DocumentFile::textFromBytes(bytes, m_memo->codePage()));
}

bool TMemoDocumentEditor::setBytes(QByteArray lfBytes)
{
    const QString text = DocumentFile::textFromBytes(lfBytes, m_memo->codePage());
    lfBytes = QByteArray();
    return m_memo->setText(text);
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

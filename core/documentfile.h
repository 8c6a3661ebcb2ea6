#pragma once

#include "codepage.h"
#include "fileio.h"

#include <QByteArray>
#include <QString>

// The on-disk form of a document: 8-bit text in a code page with CR LF line breaks.
// In memory a document is its lines joined by '\n'.
namespace DocumentFile {

// CR LF, a lone CR and a lone LF each end a line; NUL bytes are kept (as U+2400).
QString textFromBytes(const QByteArray &bytes, const CodePage &page);
// Lines joined by CR LF; nothing is added after the last line. A paragraph separator
// (U+2029) counts as a line break as well as '\n'.
QByteArray bytesFromText(const QString &text, const CodePage &page);

// The file form of a text already in bytes of its code page with '\n' between lines,
// handed out piece by piece for writing.
class CrLfSource : public FileIO::Source {
public:
    explicit CrLfSource(QByteArray lfText)
        : m_text(std::move(lfText))
    {
    }
    void rewind() override { m_pos = 0; }
    qsizetype read(char *buffer, qsizetype capacity) override;

private:
    QByteArray m_text;
    qsizetype m_pos = 0;
};

} // namespace DocumentFile

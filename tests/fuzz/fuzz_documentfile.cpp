// SPDX-License-Identifier: GPL-3.0-or-later
// The document file form: reading a file into lines and writing them back, checked
// against the rules written out plainly here.

#include "core/file/documentfile.h"
#include "core/file/linereader.h"
#include "core/text/codepage.h"
#include "textform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Every CR LF, lone CR and lone LF becomes one '\n'; every other byte stays.
QByteArray plainLines(const QByteArray &bytes)
{
    QByteArray lines;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            lines += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            lines += bytes[i];
        }
    }
    return lines;
}

QByteArray drain(FileIO::Source &source, qsizetype piece)
{
    QByteArray out;
    QByteArray buffer(piece, '\0');
    source.rewind();
    for (qsizetype n; (n = source.read(buffer.data(), piece)) > 0;)
        out += buffer.left(n);
    return out;
}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray expectedLines = plainLines(bytes);
    QByteArray expectedFile = expectedLines;
    expectedFile.replace("\n", "\r\n");

    const QByteArray lines = DocumentFile::linesFromFile(bytes);
    check(lines == expectedLines);

    // Written back whole, through pieces of every small size and from two stretches.
    const qsizetype piece = 2 + qsizetype(size % 7);
    DocumentFile::CrLfSource whole(lines);
    check(drain(whole, piece) == expectedFile);
    const qsizetype cut = size == 0 ? 0 : qsizetype(data[0]) % (lines.size() + 1);
    DocumentFile::CrLfSource two(
        QByteArrayView(lines).first(cut), QByteArrayView(lines).sliced(cut));
    check(drain(two, piece) == expectedFile);
    check(drain(two, 64 + piece) == expectedFile);

    // Read in pieces, as a file is loaded, with the offsets of its line ends.
    LineReader reader;
    reader.begin(qint64(size) - cut % 3);
    for (qsizetype at = 0; at < bytes.size(); at += 1 + cut % 40)
        reader.append(QByteArrayView(bytes).sliced(at, std::min(bytes.size() - at, 1 + cut % 40)));
    const LineText read = reader.take();
    check(read.bytes == expectedLines);
    BreakList breaks;
    for (qsizetype i = 0; i < expectedLines.size(); ++i) {
        if (expectedLines[i] == '\n')
            breaks.push_back(std::uint32_t(i));
    }
    check(read.breaks == breaks);

    // Through the editor's text and back: every byte of a code page survives.
    const CodePage &page = CodePage::get(1251);
    const QString text = TextForm::textFromBytes(bytes, page);
    check(TextForm::bytesFromText(text, page) == expectedFile);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The print layout on a fake canvas: every character of the document is drawn once, in
// order, and nothing is drawn past the right or the bottom edge of the page.

#include "core/print/printcanvas.h"
#include "core/print/printlayout.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Characters of several widths (some of none), all of one height.
class FakeCanvas : public PrintCanvas {
public:
    int width = 0;
    int height = 0;
    int average = 0;
    static constexpr int CharHeight = 10;
    QString drawn;

    static int widthOf(QChar c) { return (c.unicode() % 5) * 3; }
    Extent measure(const QString &run) const override
    {
        int w = 0;
        for (const QChar c : run)
            w += widthOf(c);
        return {w, CharHeight};
    }
    void draw(int x, int y, const QString &run) override
    {
        check(x >= 0 && y >= 0);
        const bool oneTooWide = run.size() == 1 && x == 0;
        check(x + measure(run).width <= width || oneTooWide);
        check(height < CharHeight || y + CharHeight <= height);
        drawn += run;
    }
    int characterHeight() const override { return CharHeight; }
    int averageCharacterWidth() const override { return average; }
    int pageWidth() const override { return width; }
    int pageHeight() const override { return height; }
    void newPage() override { }
};

bool isControl(QChar c)
{
    return c == QChar(0x09) || c == QChar(0x0A) || c == QChar(0x0C) || c == QChar(0x0D);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Page width, page height and average character width, then the text.
    if (size < 3 || size > 4096)
        return 0;
    FakeCanvas canvas;
    canvas.width = data[0];
    canvas.height = data[1] * 2;
    canvas.average = data[2] % 8;
    const QString text
        = QString::fromLatin1(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    // Lines end at '\n' as in the editor; other control characters stay in the lines.
    const QStringList lines = text.split(QChar(0x0A));
    PrintLayout layout(canvas);
    layout.printDocument(int(lines.size()), [&](int i) { return lines.at(i); });

    QString expected;
    const int printed = PrintLayout::printedLineCount(int(lines.size()), lines.last());
    for (int i = 0; i < printed; ++i) {
        for (const QChar c : lines.at(i)) {
            if (!isControl(c))
                expected += c;
        }
    }
    check(canvas.drawn == expected);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bytefont.h"
#include "core/text/codepage.h"
#include "tmemo.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <memory>

// Editors for widget tests, and what the tests read off them.
namespace MemoFixture {

// A shown, focused editor holding bytes (1251 unless said otherwise).
inline std::unique_ptr<TMemo> makeMemo(const QByteArray &bytes, int page = 1251)
{
    auto memo = std::make_unique<TMemo>(CodePage::get(page));
    memo->resize(300, 200);
    memo->show();
    memo->activateWindow();
    memo->setFocus();
    if (!QTest::qWaitForWindowActive(memo.get()))
        qWarning("the editor's window did not become active");
    memo->setBytes(bytes);
    return memo;
}

inline void typeText(TMemo &memo, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(&memo, &press);
}

inline QImage render(TMemo &memo)
{
    QImage image(memo.viewport()->size(), QImage::Format_RGB32);
    memo.viewport()->render(&image);
    return image;
}

// The widest line of text in the editor's font, measured apart from the editor.
inline int widestLine(const TMemo &memo)
{
    const ByteFont font(memo.font(), memo.codePage());
    int widest = 0;
    for (const QByteArray &line : memo.bytes().split('\n')) {
        widest = std::max(widest,
            font.advanceOver(0, reinterpret_cast<const uchar *>(line.constData()), line.size()));
    }
    return widest;
}

// How far the horizontal scroll bar reaches: its range and one page.
inline int reach(const TMemo &memo)
{
    return memo.horizontalScrollBar()->maximum() + memo.horizontalScrollBar()->pageStep();
}

} // namespace MemoFixture

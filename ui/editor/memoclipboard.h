// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/codepage.h"

#include <QByteArray>
#include <QClipboard>

#include <optional>

// The editor's side of the clipboard. What the editor copies is offered as Unicode text
// (decoded through the code page, for other programs) and as the raw bytes with their code
// page under a private type, so that copying and pasting inside the program keeps every
// byte. Text from other programs is converted through the code page: line breaks become
// '\n' and a character the page cannot hold becomes '?'.
namespace MemoClipboard {

inline constexpr char MimeType[] = "application/x-bootpad-bytes";

// Offers bytes (a stretch of the document, '\n' between lines) in code page page.
void put(const QByteArray &bytes, const CodePage &page, QClipboard::Mode mode);
// The clipboard's text as bytes of page; nothing when it holds no text.
std::optional<QByteArray> take(const CodePage &page, QClipboard::Mode mode);
// Text from outside as bytes of page.
QByteArray fromText(const QString &text, const CodePage &page);

} // namespace MemoClipboard

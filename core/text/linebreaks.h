// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/linetext.h"

#include <QtGlobal>

// The two conversions between a file's line breaks and the editor's '\n', sixteen bytes
// at a time. Lines of a start-up file are some twenty bytes long, so copying line by line
// costs more in calls than in bytes; these copy whole blocks and patch around the breaks.
namespace LineBreaks {

// Room that out must have beyond the bytes written: whole blocks are stored.
constexpr qsizetype Slack = 16;

// Copies n file bytes from in to out, turning CR LF, a lone CR and a lone LF each into one
// '\n'. afterCr carries a CR that ended the previous piece, so that an LF starting this
// one is swallowed. When breaks is given, the offset of every '\n' written, plus base, is
// appended to it. out needs n + Slack bytes of room; it may be in itself (out <= in), the
// room then reaching Slack bytes past in + n. Returns the number of bytes written.
qsizetype fromFile(const char *in, qsizetype n, char *out, bool &afterCr,
    BreakList *breaks = nullptr, qsizetype base = 0);

// Copies n bytes from in to out with every '\n' made CR LF. out must have room for
// 2 * n + Slack bytes. Returns the number of bytes written.
qsizetype toFile(const char *in, qsizetype n, char *out);

// Whether fromFile and toFile may use the processor's byte shuffle where it has one (the
// default); off, they take the plain 16-byte path every x86-64 processor has. For tests.
void allowByteShuffle(bool allow);
// Whether they may use the processor's 64-byte vectors where it has them (the default);
// off, they take the 16-byte paths. For tests.
void allowWideVectors(bool allow);

} // namespace LineBreaks

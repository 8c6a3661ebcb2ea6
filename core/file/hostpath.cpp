// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file/hostpath.h"

namespace HostPath {

namespace {

// A byte b that begins no well-formed sequence becomes U+DC00+b. Bytes below 0x80 always decode,
// so only 0x80-0xFF are escaped, as U+DC80-U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at data[i], 0 when there is none, with its
// code point: no overlong forms, no surrogates, nothing above U+10FFFF.
int sequenceAt(const unsigned char *data, qsizetype size, qsizetype i, char32_t &point)
{
    const unsigned char c = data[i];
    int length;
    char32_t min;
    if (c < 0x80) {
        point = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        point = c & 0x07;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name is refused, so each of its bytes is escaped on
    // its own.
    if (i + length > size)
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(data[i + k]))
            return 0;
        point = (point << 6) | (data[i + k] & 0x3F);
    }
    // Overlong forms fail the min test. C0 80 decodes to 0, which is below 0x80, so it becomes
    // U+DCC0 and then U+DC80 rather than a NUL.
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(QByteArray &out, char32_t point)
{
    if (point < 0x80) {
        out += char(point);
    } else if (point < 0x800) {
        out += char(0xC0 | (point >> 6));
        out += char(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += char(0xE0 | (point >> 12));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    } else {
        out += char(0xF0 | (point >> 18));
        out += char(0x80 | ((point >> 12) & 0x3F));
        out += char(0x80 | ((point >> 6) & 0x3F));
        out += char(0x80 | (point & 0x3F));
    }
}

} // namespace

QString fromNative(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        char32_t point = 0;
        const int length = sequenceAt(data, size, i, point);
        if (length == 0) {
            out += QChar(char16_t(kEscapeBase + data[i]));
            ++i;
            continue;
        }
        // Points above the BMP need a surrogate pair, which fromUcs4 builds.
        if (point >= 0x10000) {
            const char32_t units[] = {point};
            out += QString::fromUcs4(units, 1);
        } else {
            out += QChar(char16_t(point));
        }
        i += length;
    }
    return out;
}

bool toNative(const QString &path, QByteArray &bytes)
{
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t u = path.at(i).unicode();
        // A NUL would end the native name early, so such text names no file.
        if (u == 0)
            return false;
        if (QChar::isHighSurrogate(u) && i + 1 < path.size()
            && QChar::isLowSurrogate(path.at(i + 1).unicode())) {
            appendUtf8(out, QChar::surrogateToUcs4(u, path.at(i + 1).unicode()));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            out += char(u - kEscapeBase);
        } else if (QChar::isSurrogate(u)) {
            // An unpaired high surrogate, or U+DC00-U+DC7F, stands for no byte.
            return false;
        } else {
            appendUtf8(out, u);
        }
    }
    // bytes is left unchanged on every refusal and is assigned only here.
    bytes = std::move(out);
    return true;
}

// argv[0], the program name, is skipped. Each argument passes through fromNative, so bytes that
// are not UTF-8 survive a later toNative unchanged.
QStringList arguments(int argc, const char *const *argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(fromNative(QByteArrayView(argv[i])));
    return args;
}

} // namespace HostPath

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// A Windows code page, ANSI or DOS: a one-to-one map between the 256 byte values and the
// characters the editor holds. Byte 0x00 is held as the visible U+2400 so that a
// document with NUL bytes survives editing and saving.
class CodePage {
public:
    static constexpr char16_t NulSymbol = 0x2400;

    // The page Windows would pick as the ANSI code page for a locale name such as
    // "ru_RU.UTF-8"; everything unknown falls back to 1252.
    static int ansiCodePageForLocale(const QString &localeName)
    {
        return ansiCodePageForLanguage(languageOf(localeName));
    }
    // The same for a language code in lower case, as languageOf gives it.
    static int ansiCodePageForLanguage(const QString &language);
    // The language of a locale name: the letters it starts with ("ru" of "ru_RU.UTF-8"),
    // in lower case.
    static QString languageOf(const QString &localeName);
    // The first of LC_ALL, LC_CTYPE and LANG that is set; empty when none is.
    static QString userLocaleName();
    static QList<int> supported();
    // The table for a supported page; an unsupported id gives 1252.
    static const CodePage &get(int id);

    int id() const { return m_id; }
    QChar toUnicode(uchar byte) const { return QChar(m_toUnicode[byte]); }
    // The character the editor holds for a byte: its own, or U+2400 for NUL.
    QChar charOf(uchar byte) const { return byte ? toUnicode(byte) : QChar(NulSymbol); }
    // The byte of a character, or -1 when the page cannot hold it.
    int fromUnicode(QChar ch) const;

    QString decode(const QByteArray &bytes) const;
    // Characters the page cannot hold become '?'.
    QByteArray encode(const QString &text) const;
    // Replaces every character the page cannot hold with '?'; true when the text changed.
    bool restrictToPage(QString &text) const;

    // Locale upper-casing within the page: a character whose upper case the page
    // cannot hold stays as it is.
    QChar toUpper(QChar ch) const;
    QString toUpper(const QString &text) const;
    bool equalsIgnoreCase(const QString &a, const QString &b) const;

private:
    explicit CodePage(int id, const char16_t *table);
    void buildReverse();

    int m_id;
    const char16_t *m_toUnicode;
    std::array<uchar, 256> m_upperByte{};
    // Reverse lookup, indexed by the character's code point.
    QList<qint16> m_fromUnicode;
};

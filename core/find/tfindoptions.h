// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <initializer_list>

// The options of the Find and Replace dialogs, in the order of their ordinals.
enum TFindOption {
    frDown,
    frFindNext,
    frHideMatchCase,
    frHideWholeWord,
    frHideUpDown,
    frMatchCase,
    frDisableMatchCase,
    frDisableUpDown,
    frDisableWholeWord,
    frReplace,
    frReplaceAll,
    frWholeWord,
    frShowHelp,
};

// A set of TFindOption held in 16 bits, bit i standing for the option of ordinal i.
class TFindOptions {
public:
    constexpr TFindOptions() = default;
    constexpr TFindOptions(std::initializer_list<TFindOption> options)
    {
        for (TFindOption option : options)
            m_bits |= bit(option);
    }

    static constexpr TFindOptions fromBits(quint16 bits)
    {
        TFindOptions options;
        options.m_bits = bits;
        return options;
    }
    constexpr quint16 bits() const { return m_bits; }

    constexpr bool contains(TFindOption option) const { return (m_bits & bit(option)) != 0; }
    constexpr TFindOptions &include(TFindOption option)
    {
        m_bits |= bit(option);
        return *this;
    }
    constexpr TFindOptions &exclude(TFindOption option)
    {
        m_bits &= quint16(~bit(option));
        return *this;
    }
    constexpr TFindOptions &set(TFindOption option, bool on)
    {
        return on ? include(option) : exclude(option);
    }

    friend constexpr bool operator==(TFindOptions a, TFindOptions b) = default;

private:
    static constexpr quint16 bit(TFindOption option) { return quint16(1u << unsigned(option)); }

    quint16 m_bits = 0;
};

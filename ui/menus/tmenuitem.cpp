// SPDX-License-Identifier: GPL-3.0-or-later
#include "tmenuitem.h"

namespace {

// Modifier bits above the key byte, which may combine: 0x6053 is Shift and Ctrl with key 0x53, the
// letter S.
constexpr quint16 kShift = 0x2000;
constexpr quint16 kCtrl = 0x4000;
constexpr quint16 kAlt = 0x8000;

} // namespace

TMenuItem::TMenuItem(const QString &caption, int tag, quint16 shortCut, QObject *parent)
    : QObject(parent)
    , m_caption(caption)
    , m_tag(tag)
    , m_shortCut(shortCut)
{
}

int TMenuItem::pictureIndex() const
{
    // A tag of 0 or less means no picture; tag 3 maps to cell 2.
    if (isSeparator() || m_tag < 1)
        return -1;
    return m_tag - 1;
}

QString TMenuItem::keyName() const
{
    // Virtual key codes of letters and digits are their upper-case ASCII codes.
    const int vk = m_shortCut & 0xFF;
    // Only letters and digits get a name. Any other key gives an empty name, which makes both
    // shortCutText() and keySequence() empty.
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    return {};
}

QString TMenuItem::shortCutText() const
{
    const QString key = keyName();
    if (key.isEmpty())
        return {};
    QString text;
    // Modifiers are written in the order Shift, Ctrl, Alt, so 0x6053 gives "Shift+Ctrl+S".
    if (m_shortCut & kShift)
        text += QLatin1String("Shift+");
    if (m_shortCut & kCtrl)
        text += QLatin1String("Ctrl+");
    if (m_shortCut & kAlt)
        text += QLatin1String("Alt+");
    return text + key;
}

QKeySequence TMenuItem::keySequence() const
{
    if (keyName().isEmpty())
        return {};
    // Qt's codes for letters and digits equal the virtual key codes.
    Qt::KeyboardModifiers modifiers;
    if (m_shortCut & kShift)
        modifiers |= Qt::ShiftModifier;
    if (m_shortCut & kCtrl)
        modifiers |= Qt::ControlModifier;
    if (m_shortCut & kAlt)
        modifiers |= Qt::AltModifier;
    // The low byte is cast straight to Qt::Key, which holds only for the letters and digits that
    // keyName() let through.
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(m_shortCut & 0xFF)));
}

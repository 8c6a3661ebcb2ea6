// SPDX-License-Identifier: GPL-3.0-or-later
#include "classicstyle.h"

#include "interfacefont.h"
#include "syscolors.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QStyleFactory>
#include <QToolTip>

ClassicStyle::ClassicStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
}

int ClassicStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
    QStyleHintReturn *returnData) const
{
    switch (hint) {
    // The desktop theme would put pictures (a green tick) on OK, Yes and the like.
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    // Whatever the desktop, the buttons stand in the order a Windows box shows them.
    case SH_DialogButtonLayout:
        return QDialogButtonBox::WinLayout;
    case SH_MessageBox_CenterButtons:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

void ClassicStyle::apply()
{
    // The application owns the style and frees it when it ends.
    QApplication::setStyle(new ClassicStyle);
    QApplication::setPalette(SysColors::palette());
    const QFont font = InterfaceFont::make();
    QApplication::setFont(font);
    QToolTip::setFont(font);
}

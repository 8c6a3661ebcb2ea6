// SPDX-License-Identifier: GPL-3.0-or-later
#include "tabout.h"

#include "interfacefont.h"
#include "syscolors.h"
#include "ttransparentbutton.h"

#include <QKeyEvent>
#include <QLabel>

TAbout::TAbout(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QString::fromUtf8("О программе"));
    setFont(InterfaceFont::make());
    setFixedSize(ClientWidth, ClientHeight);
    move(298, 243);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SysColors::clBlack);
    setPalette(p);

    TransparentButton1 = new TTransparentButton(this);
    TransparentButton1->setObjectName(QStringLiteral("TransparentButton1"));
    TransparentButton1->setGeometry(7, 100, 65, 27);
    TransparentButton1->setFont(InterfaceFont::make(9.75, true));
    TransparentButton1->setFontColor(SysColors::clRed);
    TransparentButton1->setCaption(QStringLiteral("ok"));
    connect(TransparentButton1, &TTransparentButton::clicked, this,
        [this] { TransparentButton1Click(TransparentButton1); });

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(InterfaceFont::make());
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, SysColors::clLime);
    Label1->setPalette(lp);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setText(QString::fromUtf8("Редактор системных\n           файлов\n\n"
                                      "Bootpad\nLinux, 2026\ngithub.com/bootpad"));
    Label1->move(8, 8);
}

void TAbout::showEvent(QShowEvent *e)
{
    // Laying the text out loads its font, which start-up need not wait for: the label
    // takes its size when the box first shows.
    if (!m_labelSized) {
        Label1->adjustSize();
        m_labelSized = true;
    }
    QDialog::showEvent(e);
}

void TAbout::TransparentButton1Click(QObject *)
{
    // Closing only hides the box; the next About shows the same one.
    accept();
}

void TAbout::keyPressEvent(QKeyEvent *e)
{
    // No default or cancel button: Return and Escape do nothing here.
    e->accept();
}

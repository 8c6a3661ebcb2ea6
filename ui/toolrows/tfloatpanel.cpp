// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfloatpanel.h"

#include "tfloatgrip.h"
#include "tmpanel.h"
#include "tpanelmanager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

TFloatPanel::TFloatPanel(
    TMPanel *row, QWidget *owner, const QColor &tabColor, const QColor &highColor)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_row(row)
{
    setWindowTitle(QStringLiteral("Tools"));
    // The editor keeps the keyboard while the user works with the floating buttons.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    const QSize size = row->contentSize();
    row->setParent(this);
    row->setBevelShown(false);
    row->setGeometry(0, 0, size.width(), size.height());
    row->show();
    setFixedSize(size);
    m_grip = new TFloatGrip(tabColor, highColor, this);
    m_grip->setGeometry(0, 0, TPanelManager::TabWidth, size.height());
    m_grip->raise();
    connect(m_grip, &TFloatGrip::dropped, this,
        [this](const QPoint &globalPos) { Q_EMIT dropped(this, globalPos); });
}

TMPanel *TFloatPanel::takeRow()
{
    TMPanel *row = m_row;
    m_row = nullptr;
    return row;
}

void TFloatPanel::placeAt(const QPoint &globalPos)
{
    QPoint pos = globalPos;
    if (QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        // Keep the whole window, its border included once the window is shown, on the
        // screen where the row was let go.
        const QSize outer = frameGeometry().size().expandedTo(size());
        const QRect area = screen->availableGeometry();
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() + 1 - outer.width())));
        pos.setY(qBound(area.top(), pos.y(), qMax(area.top(), area.bottom() + 1 - outer.height())));
    }
    move(pos);
}

void TFloatPanel::closeEvent(QCloseEvent *e)
{
    Q_EMIT closed(this);
    e->accept();
}

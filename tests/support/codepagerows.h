// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/codepage.h"

#include <QString>
#include <QTest>

// A data table with one row per supported code page, its number in the column "id".
namespace CodePageRows {

inline void add()
{
    QTest::addColumn<int>("id");
    for (int id : CodePage::supported())
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

} // namespace CodePageRows

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "classicstyle.h"

#include <QApplication>
#include <QTest>

// A main() for a widget test program: the application gets the look the program gives
// itself at start, so that what the tests see is what users see.
#define BOOTPAD_UI_MAIN(TestObject)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);                                         \
        ClassicStyle::apply();                                                                     \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }

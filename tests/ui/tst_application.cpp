// SPDX-License-Identifier: GPL-3.0-or-later
#include "bootpadapplication.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <new>

namespace {

// A control whose command runs out of memory half way.
class Greedy : public QWidget {
public:
    // Counts the presses that reached the control, so the test can tell that each click was
    // delivered even though every one of them throws.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override
    {
        ++keys;
        throw std::bad_alloc();
    }
};

} // namespace

class TestApplication : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandOutOfMemoryIsReportedAndTheProgramGoesOn();
};

void TestApplication::commandOutOfMemoryIsReportedAndTheProgramGoesOn()
{
    auto *app = static_cast<BootpadApplication *>(QCoreApplication::instance());
    int reports = 0;
    // The handler only counts, so two clicks must give two reports; the second click being handled
    // at all shows that the first throw did not end the program.
    app->setOutOfMemoryHandler([&reports] { ++reports; });
    Greedy greedy;
    QTest::keyClick(&greedy, Qt::Key_A);
    QTest::keyClick(&greedy, Qt::Key_B);
    QCOMPARE(greedy.keys, 2);
    QCOMPARE(reports, 2);
    // Cleared because the handler captures the local reports by reference.
    app->setOutOfMemoryHandler(nullptr);
}

int main(int argc, char **argv)
{
    // A BootpadApplication and not a plain QApplication, since the test casts
    // QCoreApplication::instance() to that type.
    BootpadApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"

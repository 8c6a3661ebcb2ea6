// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The window that has the keyboard focus, as the X server sees it.
QString focusedWindow()
{
    return E2E::xdotool({"getwindowfocus", "-f"});
}

// The Find button of the first tool row, in client coordinates.
const QPoint kFindButton(10 + 235 + 10, 12);

} // namespace

// Where keys go once a dialog or message box closes, with no window manager to hand the
// focus on: back to the window that opened the box.
class TestDialogFocusJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void focusComesBackFromTheFindDialogAndItsBox();

private:
    // A shown window of the program that is none of known, waited for; empty on time-out.
    QString waitForNewWindow(const QStringList &known) const;
    bool isShown(const QString &window) const;

    std::unique_ptr<E2E::Bootpad> m_app;
};

void TestDialogFocusJourney::cleanup()
{
    m_app.reset();
}

QString TestDialogFocusJourney::waitForNewWindow(const QStringList &known) const
{
    const QString pid = QString::number(m_app->process().processId());
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        const QStringList found
            = E2E::xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "."}).split('\n');
        for (const QString &id : found) {
            if (!id.isEmpty() && !known.contains(id))
                return id;
        }
        QTest::qWait(100);
    }
    return {};
}

bool TestDialogFocusJourney::isShown(const QString &window) const
{
    const QString pid = QString::number(m_app->process().processId());
    return E2E::xdotool({"search", "--onlyvisible", "--pid", pid, "--name", "."})
        .split('\n')
        .contains(window);
}

void TestDialogFocusJourney::focusComesBackFromTheFindDialogAndItsBox()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.ini");
    QVERIFY(writeFile(path, "hello world"));
    QProcessEnvironment env;
    env.insert("HOME", dir.path());
    env.insert("WINEPREFIX", dir.filePath("prefix"));
    m_app = std::make_unique<E2E::Bootpad>(QStringList{path}, env);
    E2E::Bootpad *app = m_app.get();
    QVERIFY2(app->waitForWindow(), "the main window did not appear");
    const QString main = app->windowId();

    app->clickClient(kFindButton.x(), kFindButton.y());
    const QString find = waitForNewWindow({main});
    QVERIFY2(!find.isEmpty(), "the Find dialog did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), find, 5000);
    // The pointer rests on the editor, clear of the dialogs: a key sent to the root window
    // would land in the document.
    const QPoint rest = app->client(20, 250);
    E2E::xdotool({"mousemove", "--sync", QString::number(rest.x()), QString::number(rest.y())});

    app->type("zz");
    app->key("Return");
    const QString box = waitForNewWindow({main, find});
    QVERIFY2(!box.isEmpty(), "the not-found box did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), box, 5000);
    app->key("Return");
    QTRY_VERIFY_WITH_TIMEOUT(!isShown(box), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), find, 5000);

    // Back in "Find what": "zz" becomes "world", which is found and selected.
    app->key("BackSpace");
    app->key("BackSpace");
    app->type("world");
    app->key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), main, 5000);
    app->type("X");

    // Escape on the Find dialog hands the keys back to the editor.
    app->clickClient(kFindButton.x(), kFindButton.y());
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), find, 5000);
    E2E::xdotool({"mousemove", "--sync", QString::number(rest.x()), QString::number(rest.y())});
    app->key("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(!isShown(find), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), main, 5000);
    app->type("!");
    app->key("ctrl+s");
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), QByteArray("hello X!"), 5000);
}

BOOTPAD_E2E_MAIN(TestDialogFocusJourney)
#include "tst_dialogfocus.moc"

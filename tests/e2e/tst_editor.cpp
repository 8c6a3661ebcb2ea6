// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The editor in the real window, driven with the mouse and keyboard as a user would.
class TestEditorJourney : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typeSelectScrollCopyPasteSave();
    void selectAllOffersThePrimarySelection();
};

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray numberedLines(const QByteArray &first, const QByteArray &fifteenth)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 60; ++i)
        lines.append(QByteArray("line ") + (i < 10 ? "0" : "") + QByteArray::number(i));
    if (!first.isEmpty())
        lines[0] = first;
    if (!fifteenth.isEmpty())
        lines[15] = fifteenth;
    return lines.join("\r\n");
}

} // namespace

void TestEditorJourney::typeSelectScrollCopyPasteSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(numberedLines({}, {}));
    }
    QProcessEnvironment env;
    env.insert("HOME", dir.path());
    E2E::Bootpad app({path}, env);
    QVERIFY2(app.waitForWindow(), "the main window did not appear");

    // The editor's text starts inside its frame at client (11, 52); the first line's
    // middle lies a few pixels down.
    const QPoint lineStart = app.client(12, 57);
    app.click(lineStart);
    app.type("A");

    // Drag from the start of the first line to beyond its end: the whole line is selected.
    const auto at = [](const QPoint &p) {
        return QStringList{QString::number(p.x()), QString::number(p.y())};
    };
    E2E::xdotool(QStringList{"mousemove", "--sync"} + at(lineStart));
    E2E::xdotool({"mousedown", "1"});
    E2E::xdotool(QStringList{"mousemove", "--sync"} + at(lineStart + QPoint(150, 0)));
    E2E::xdotool(QStringList{"mousemove", "--sync"} + at(lineStart + QPoint(300, 0)));
    E2E::xdotool({"mouseup", "1"});
    QVERIFY(app.sync());
    app.key("ctrl+c");

    // Five notches of the wheel bring line 15 to the top (three lines a notch).
    for (int i = 0; i < 5; ++i)
        E2E::xdotool({"click", "5"});
    QVERIFY(app.sync());
    app.click(lineStart);
    app.key("ctrl+v");
    app.key("ctrl+s");

    const QByteArray want = numberedLines("Aline 00", "Aline 00line 15");
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), want, 5000);
}

void TestEditorJourney::selectAllOffersThePrimarySelection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("short.ini");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("one\r\ntwo");
    }
    QProcessEnvironment env;
    env.insert("HOME", dir.path());
    E2E::Bootpad app({path}, env);
    QVERIFY2(app.waitForWindow(), "the main window did not appear");
    // Ctrl+A, then a middle click pastes the whole text where it lands: at the start.
    app.click(app.client(12, 57));
    app.key("ctrl+a");
    // The middle click pastes what Ctrl+A offered as the primary selection: it comes once
    // the program has handled the key.
    QVERIFY(app.sync());
    app.click(app.client(12, 57), 2);
    app.key("ctrl+s");
    QTRY_COMPARE_WITH_TIMEOUT(readFile(path), QByteArray("one\r\ntwoone\r\ntwo"), 5000);
}

BOOTPAD_E2E_MAIN(TestEditorJourney)
#include "tst_editor.moc"

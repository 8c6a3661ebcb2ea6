// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a large document through the main window, beside a plain write of the same bytes
// to a temporary file, synced and renamed over it; the two in turns,
// each run a child process of its own.

#include "benchutil.h"

#include "core/text/codepage.h"
#include "tform1.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Child modes end with "<processor ms> <peak MiB> <wall ms>" (Bench::report).
int child(const QString &mode, const QString &path)
{
    const CodePage &page = CodePage::get(1252);
    if (mode == "save") {
        Bench::SilentDialogs dialogs;
        TForm1 form(&dialogs, {path}, LocalePages(page));
        Bench::report(Bench::measure([&] { form.Save1Click(nullptr); }));
        return 0;
    }
    if (mode != "save-bare")
        return 2;
    // The bytes written to a temporary file, synced and renamed over the file. They are in
    // memory before the clock starts, as the editor's text is when it saves.
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temp = target + ".tmp";
    QByteArray bytes;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        bytes = f.readAll();
    }
    Bench::report(Bench::measure([&] {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const char *p = bytes.constData();
        qint64 left = bytes.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(temp.constData(), target.constData());
    }));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--child")
        return child(args[2], args[3]);

    QTemporaryDir dir;
    const QString path = dir.filePath("config-100.txt");
    Bench::writeFile(path, Bench::configLikeText(100 * 1000 * 1000));
    // Syncing varies a lot from one write to the next, and a write pays for the flushing
    // of the one before: more runs.
    const Bench::ChildPair save = Bench::childrenInTurns("save", "save-bare", path, 7);
    Bench::timeRow(
        "save 100 MB (vs write + fsync + rename)", save.ours.sample(), save.baseline.sample(), 1.5);
    return Bench::exitCode();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Opening large files in the editor window, each beside a plain program doing the same
// work in the same run, the two in turns, each run a child process of its own so that its
// memory is its own: opening 90 MB of config lines and a 20 MB single line until the
// window has painted them, against reading the file and counting its lines;
// the peak memory of the 90 MB open against the file's size plus a bare Qt window's;
// opening 1 GB against reading it and counting its lines, as for 90 MB; and the peak
// memory of a file refused for its index at a limit, against the editor's window
// without a file plus the first megabyte it read.

#include "benchutil.h"

#include "core/document/document.h"
#include "tform1.h"
#include "tmemo.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 BigFile = 90 * 1000 * 1000;
constexpr qint64 HugeFile = 1000 * 1000 * 1000;
constexpr int HugePieces = 10;
constexpr int HugeRuns = 3;
constexpr qint64 LongLine = 20 * 1000 * 1000;
constexpr qint64 RefusedFile = qint64(256) << 20;
constexpr int Runs = 7;

QByteArray singleLine(qint64 bytes)
{
    QByteArray text(bytes, 'x');
    for (qint64 i = 0; i < bytes; i += 7)
        text[i] = char(0xe0 + i % 32);
    return text;
}

// A file of nothing but line breaks.
QByteArray breaksOnly(qint64 bytes, const QByteArray &lineBreak)
{
    QByteArray text;
    text.reserve(bytes);
    while (text.size() < bytes)
        text.append(lineBreak);
    text.truncate(bytes);
    return text;
}

void idle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The baseline: the whole file read into memory that stays, as the editor's text does,
// a megabyte at a time, and its lines counted as each megabyte arrives.
Bench::Sample plainRead(const QString &path)
{
    return Bench::measure([&] {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        struct stat st { };
        ::fstat(fd, &st);
        const auto size = size_t(st.st_size);
        std::unique_ptr<char[]> text(new char[size + 1]);
        // Large pages where the system offers them, as any program reading a large file
        // into memory would ask for: one fault for each 2 MiB instead of each 4 KiB.
        const auto page = uintptr_t(2) << 20;
        const auto from = (reinterpret_cast<uintptr_t>(text.get()) + page - 1) & ~(page - 1);
        const auto to = (reinterpret_cast<uintptr_t>(text.get()) + size) & ~(page - 1);
        if (to > from)
            ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
        qint64 lines = 1;
        size_t length = 0;
        for (ssize_t n; length < size
             && (n = ::read(fd, text.get() + length, std::min<size_t>(1 << 20, size - length))) > 0;
             length += size_t(n))
            lines += std::count(text.get() + length, text.get() + length + n, '\n');
        ::close(fd);
        volatile qint64 keep = lines + text[length / 2];
        Q_UNUSED(keep);
    });
}

// Child modes end with "<processor ms> <peak MiB> <wall ms>" (Bench::report).
int child(const QString &mode, const QString &path)
{
    if (mode == "read") {
        Bench::report(plainRead(path));
        return 0;
    }
    const CodePage &page = CodePage::get(1251);
    if (mode == "bare") {
        QWidget window;
        window.resize(415, 350);
        window.show();
        idle();
        Bench::report({});
        return 0;
    }
    Bench::SilentDialogs dialogs;
    if (mode == "window") {
        TForm1 form(&dialogs, {}, LocalePages(page));
        form.show();
        idle();
        Bench::report({});
        return 0;
    }
    if (mode == "refused") {
        dialogs.quiet = true;
        // The line index counts in the limit: at 1.5 times its size, a file of line breaks
        // alone is refused at its first piece.
        TForm1 form(&dialogs, {path}, LocalePages(page), QFileInfo(path).size() * 3 / 2);
        form.show();
        idle();
        // What stays is the text of an untitled document.
        if (form.findChild<TMemo *>(QStringLiteral("Memo1"))->document().length() > 1)
            qFatal("a file of line breaks alone was taken at a limit of 1.5 times its size");
        Bench::report({});
        return 0;
    }
    // The window is up first: what is timed is the open, until its text is painted.
    TForm1 form(&dialogs, {}, LocalePages(page));
    form.show();
    idle();
    TMemo *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    const Bench::Sample sample = Bench::measure([&] {
        form.document().LoadDocument(path);
        memo->viewport()->repaint();
    });
    if (memo->document().length() < QFileInfo(path).size() / 2)
        qFatal("the file was not opened");
    Bench::report(sample);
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
    const QString big = dir.filePath("config-90.sys");
    Bench::writeFile(big, Bench::configLikeText(BigFile));
    const Bench::ChildPair open = Bench::childrenInTurns("open", "read", big, Runs);
    Bench::timeRow("open 90 MB until painted (vs read + count lines)", open.ours.sample(),
        open.baseline.sample(), 1.5);
    const Bench::Figure bare = Bench::medianChild("bare", big, 3);
    Bench::row("  its peak memory (vs the file + a bare window)", open.ours.mib,
        double(BigFile) / (1 << 20) + bare.mib, "MiB", 1.5);

    // Linear: a file eleven times as large stays as close to the floor. Made of the same
    // lines, appended a piece at a time so that it is never whole in memory here.
    const QString huge = dir.filePath("config-1000.sys");
    {
        const QByteArray piece = Bench::configLikeText(HugeFile / HugePieces);
        QFile f(huge);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(huge));
        for (int i = 0; i < HugePieces; ++i)
            f.write(piece);
        // On disk before the clock starts, so that no opening shares the machine with
        // the writing of a gigabyte.
        f.flush();
        ::fsync(f.handle());
    }
    QFile::remove(big);
    // Against the same floor at the same size: on a virtual machine the system's clearing
    // of fresh memory alone costs more for each megabyte of a gigabyte than of 90 MB.
    const Bench::ChildPair hugeOpen = Bench::childrenInTurns("open", "read", huge, HugeRuns);
    QFile::remove(huge);
    Bench::timeRow("open 1 GB until painted (vs read + count lines)", hugeOpen.ours.sample(),
        hugeOpen.baseline.sample(), 1.5);

    const QString line = dir.filePath("line-20.txt");
    Bench::writeFile(line, singleLine(LongLine));
    const Bench::ChildPair lineOpen = Bench::childrenInTurns("open", "read", line, Runs);
    Bench::timeRow("open a 20 MB line until painted (vs read + count lines)",
        lineOpen.ours.sample(), lineOpen.baseline.sample(), 1.5);
    QFile::remove(line);

    const QString refused = dir.filePath("breaks.txt");
    Bench::writeFile(refused, breaksOnly(RefusedFile, "\r\n"));
    const Bench::Figure refusal = Bench::runChild("refused", refused);
    const Bench::Figure window = Bench::medianChild("window", refused, 3);
    Bench::row("peak memory, 256 MiB of CR LF refused (vs empty window + 1 MiB)", refusal.mib,
        window.mib + 1, "MiB", 1.0);
    return Bench::exitCode();
}

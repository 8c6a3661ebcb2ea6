// The editor on large files, each figure beside a baseline measured in the same run:
// opening a 90 MB config-like file until the window is shown and idle against a plain
// read that counts lines; the peak memory against the file's size plus a bare Qt
// window's; a keystroke at the end and in the middle of 90 MB (key event to repaint done);
// a 20 MB single-line file opened, then Ctrl+End, a key and a repaint; Page Down through
// 90 MB; the peak memory of 256 MiB files of ordinary text and of line breaks alone at
// a limit of 1.5 times their size. Every opening runs in a child process of its own so
// that peak memory is its own.

#include "benchutil.h"

#include "tform1.h"
#include "tmemo.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 BigFile = 90 * 1000 * 1000;
constexpr qint64 LongLine = 20 * 1000 * 1000;
constexpr qint64 LimitedFile = qint64(256) << 20;

QByteArray singleLine(qint64 bytes)
{
    QByteArray text(bytes, 'x');
    for (qint64 i = 0; i < bytes; i += 7)
        text[i] = char(0xe0 + i % 32);
    return text;
}

void idle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The plain baseline: read the file and count its lines.
double plainRead(const QString &path)
{
    QElapsedTimer t;
    t.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    std::vector<char> buffer(1 << 20);
    qint64 lines = 1;
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        lines += std::count(buffer.data(), buffer.data() + n, '\n');
    ::close(fd);
    volatile qint64 keep = lines;
    Q_UNUSED(keep);
    return double(t.nsecsElapsed()) / 1e6;
}

void sendKey(TMemo *memo, Qt::Key key, const QString &text = {}, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(memo, &press);
    memo->viewport()->repaint();
}

// Key event to repaint done, each of count keys; prints median and max.
void keystrokes(TMemo *memo, const QString &what, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        sendKey(memo, Qt::Key_X, QStringLiteral("x"));
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    Bench::row(what + ": median", times[times.size() / 2], 2, "ms", 1);
    Bench::row(what + ": max", times.back(), 16, "ms", 1);
}

// Opens the file with the limit a machine has whose limit is 1.5 times the file, and
// says whether the file was taken or refused.
int openAtLimit(const QString &path, const CodePage &page)
{
    Bench::SilentDialogs dialogs;
    const qint64 size = QFileInfo(path).size();
    QElapsedTimer t;
    t.start();
    TForm1 form(&dialogs, {path}, LocalePages(page), size * 3 / 2);
    form.show();
    idle();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const double mib = Bench::peakRssMiB();
    const TMemo *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    std::printf("  %s: %s\n", qPrintable(QFileInfo(path).fileName()),
        memo->document().length() > 1 ? "loaded" : "refused");
    std::printf("%f %f\n", ms, mib);
    return 0;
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

// Child modes print "<milliseconds> <peak MiB>" and, for the editing modes, their rows.
int child(const QString &mode, const QString &path)
{
    const CodePage &page = CodePage::get(1251);
    if (mode == "bare") {
        QWidget window;
        window.resize(415, 350);
        window.show();
        idle();
        std::printf("0 %f\n", Bench::peakRssMiB());
        return 0;
    }
    if (mode == "read") {
        std::printf("%f %f\n", plainRead(path), Bench::peakRssMiB());
        return 0;
    }
    if (mode == "limited")
        return openAtLimit(path, page);
    Bench::SilentDialogs dialogs;
    QElapsedTimer t;
    t.start();
    TForm1 form(&dialogs, {path}, LocalePages(page));
    form.show();
    idle();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const double mib = Bench::peakRssMiB();
    TMemo *memo = form.findChild<TMemo *>(QStringLiteral("Memo1"));
    if (mode == "edit") {
        sendKey(memo, Qt::Key_End, {}, Qt::ControlModifier);
        keystrokes(memo, "key at the end of 90 MB", 200);
        memo->setSelStart(memo->document().length() / 2);
        memo->scrollCaret();
        memo->viewport()->repaint();
        keystrokes(memo, "key in the middle of 90 MB", 200);
        std::vector<double> pages;
        for (int part = 0; part < 20; ++part) {
            memo->setSelStart(int(memo->document().length() / 20 * part));
            memo->scrollCaret();
            for (int i = 0; i < 25; ++i) {
                QElapsedTimer p;
                p.start();
                sendKey(memo, Qt::Key_PageDown);
                pages.push_back(double(p.nsecsElapsed()) / 1e6);
            }
        }
        std::sort(pages.begin(), pages.end());
        Bench::row("Page Down through 90 MB: median", pages[pages.size() / 2], 16, "ms", 1);
        Bench::row("Page Down through 90 MB: max", pages.back(), 16, "ms", 1);
    } else if (mode == "line") {
        QElapsedTimer e;
        e.start();
        sendKey(memo, Qt::Key_End, {}, Qt::ControlModifier);
        sendKey(memo, Qt::Key_X, QStringLiteral("x"));
        Bench::row(
            "20 MB line: Ctrl+End, key, repaint", double(e.nsecsElapsed()) / 1e6, 16, "ms", 1);
        keystrokes(memo, "key at the end of a 20 MB line", 50);
    }
    std::printf("%f %f\n", ms, mib);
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
    // Fresh memory costs this machine very different amounts from one process to the
    // next: five runs each.
    const Bench::Figure read = Bench::medianChild("read", big, 5);
    const Bench::Figure open = Bench::medianChild("open", big, 5);
    Bench::row("open 90 MB until shown and idle (vs plain read)", open.ms, read.ms, "ms", 4);
    const Bench::Figure bare = Bench::medianChild("bare", big, 1);
    Bench::row("peak memory, 90 MB open (vs file + bare window)", open.mib,
        double(BigFile) / (1 << 20) + bare.mib, "MiB", 1.5);
    Bench::runChild("edit", big);

    // The line index counts in the limit: at a limit of 1.5 times the file, ordinary text
    // is taken and stays within it, and a file of line breaks alone is refused before it
    // is read.
    const std::pair<const char *, QByteArray> limited[] = {
        {"ordinary", Bench::configLikeText(LimitedFile)},
        {"CR LF only", breaksOnly(LimitedFile, "\r\n")},
        {"LF only", breaksOnly(LimitedFile, "\n")},
    };
    for (const auto &[kind, bytes] : limited) {
        const QString path = dir.filePath(QString("%1.txt").arg(kind).replace(' ', '-'));
        Bench::writeFile(path, bytes);
        const Bench::Figure figure = Bench::runChild("limited", path);
        QFile::remove(path);
        Bench::row(QString("peak memory, 256 MiB %1, limit 1.5x (vs file + bare)").arg(kind),
            figure.mib, double(LimitedFile) / (1 << 20) + bare.mib, "MiB", 1.5);
    }

    const QString line = dir.filePath("line-20.txt");
    Bench::writeFile(line, singleLine(LongLine));
    const Bench::Figure lineRead = Bench::medianChild("read", line, 5);
    Bench::runChild("line", line);
    const Bench::Figure lineOpen = Bench::medianChild("open", line, 5);
    Bench::row("open 20 MB single line (vs plain read)", lineOpen.ms, lineRead.ms, "ms", 4);
    return 0;
}

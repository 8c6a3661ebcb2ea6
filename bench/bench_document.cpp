// Loading and saving a large document through the main window, each beside a baseline
// measured in the same run: a bare QPlainTextEdit::setPlainText of the same decoded text
// for loading, and a plain write + fsync + rename of the same bytes for saving. Each
// measurement runs in a child process of its own so that peak memory can be compared.

#include "benchutil.h"

#include "core/document/document.h"
#include "core/file/documentfile.h"
#include "core/text/codepage.h"
#include "tform1.h"
#include "tmemo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Child modes print "<milliseconds> <peak MiB>".
int child(const QString &mode, const QString &path)
{
    const CodePage &page = CodePage::get(1252);
    double ms = 0;
    if (mode == "load-bare") {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QString text = page.decode(DocumentFile::linesFromFile(f.readAll()));
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(402, 277);
        edit.show();
        QCoreApplication::processEvents();
        ms = Bench::medianMs(1, [&] {
            edit.setPlainText(text);
            QCoreApplication::processEvents();
        });
    } else if (mode == "load") {
        Bench::SilentDialogs dialogs;
        TForm1 form(&dialogs, {}, LocalePages(page));
        form.show();
        QCoreApplication::processEvents();
        ms = Bench::medianMs(1, [&] {
            form.document().LoadDocument(path);
            QCoreApplication::processEvents();
        });
    } else if (mode == "save") {
        Bench::SilentDialogs dialogs;
        TForm1 form(&dialogs, {path}, LocalePages(page));
        ms = Bench::medianMs(1, [&] { form.Save1Click(nullptr); });
    } else if (mode == "save-bare") {
        // Read and closed first, as the editor closes a file it has loaded: an open
        // file would put off freeing the old content, which the rename otherwise pays for.
        QByteArray bytes;
        {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            bytes = f.readAll();
        }
        const QByteArray target = QFile::encodeName(path);
        const QByteArray temp = target + ".tmp";
        ms = Bench::medianMs(1, [&] {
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
        });
    } else {
        return 2;
    }
    std::printf("%f %f\n", ms, Bench::peakRssMiB());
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
    for (qint64 mb : {10, 100}) {
        const QString path = dir.filePath(QString("config-%1.txt").arg(mb));
        Bench::writeFile(path, Bench::configLikeText(mb * 1000 * 1000));
        const int runs = mb > 10 ? 1 : 3;
        const Bench::Figure bare = Bench::medianChild("load-bare", path, runs);
        const Bench::Figure ours = Bench::medianChild("load", path, runs);
        Bench::row(QString("load %1 MB: time").arg(mb), ours.ms, bare.ms, "ms", 1.2);
        Bench::row(QString("load %1 MB: peak memory").arg(mb), ours.mib, bare.mib, "MiB", 1.2);
    }
    const QString path = dir.filePath("config-100.txt");
    // Syncing to disk varies a lot from one write to the next, and a write pays for the
    // flushing of the one before: more runs, taken in turns.
    std::vector<double> bareTimes, ourTimes;
    for (int i = 0; i < 7; ++i) {
        bareTimes.push_back(Bench::runChild("save-bare", path).ms);
        ourTimes.push_back(Bench::runChild("save", path).ms);
    }
    std::sort(bareTimes.begin(), bareTimes.end());
    std::sort(ourTimes.begin(), ourTimes.end());
    Bench::row(
        "save 100 MB", ourTimes[ourTimes.size() / 2], bareTimes[bareTimes.size() / 2], "ms", 1.3);
    return 0;
}

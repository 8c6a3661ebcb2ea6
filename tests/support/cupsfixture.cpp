// SPDX-License-Identifier: GPL-3.0-or-later
#include "cupsfixture.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace {

// The PPD given to lpadmin -P for a cups-pdf queue. When it is not installed, lpadmin fails and
// addPdfQueue reports lpadmin's output.
const char *const CupsPdfPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// The real user's home from the password database plus "/PDF". Empty when getpwuid finds no entry,
// and addPdfQueue then records no trace for it.
QString ownerPdfFolder()
{
    const passwd *owner = getpwuid(getuid());
    return owner ? QString::fromLocal8Bit(owner->pw_dir) + QStringLiteral("/PDF") : QString();
}

bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    // Opening WriteOnly truncates any old content. Only a negative write result counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

QString tail(const QString &path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // A file ending in '\n' splits into one more, empty piece. For example, "a\nb\nc\n" gives four
    // pieces, so asking for 20 yields at most 19 text lines. An unreadable file gives an empty
    // string.
    const QStringList all = QString::fromLocal8Bit(f.readAll()).split(u'\n');
    return all.mid(std::max(0, int(all.size()) - lines)).join(u'\n');
}

} // namespace

// qgetenv gives a null array when the variable is unset. The destructor relies on that to unset it
// rather than set it empty.
CupsFixture::CupsFixture()
    : m_oldServer(qgetenv("CUPS_SERVER"))
{
}

CupsFixture::~CupsFixture()
{
    // The environment is restored only after the scheduler has stopped and the cups-pdf traces are
    // gone.
    stop();
    forgetCupsPdfTraces();
    if (m_oldServer.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", m_oldServer);
}

bool CupsFixture::start(QString *error)
{
    // error must point to a string. When it comes back still empty, only the temporary folder can
    // have failed, because writeConfiguration always fills in its own reason.
    if (!m_dir.isValid() || !writeConfiguration(error)) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot make a temporary folder for the scheduler");
        return false;
    }
    // The client library takes the server from here on its first use, and the commands
    // started below inherit it.
    qputenv("CUPS_SERVER", path(QStringLiteral("cups.sock")).toLocal8Bit());
    // The user's PRINTER and LPDEST would override the default destination, so they are unset.
    // That way lp and Qt pick the queue that addPdfQueue makes default.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    // With -f, cupsd stays in the foreground, so m_cupsd holds the scheduler's own process and
    // stop can end it. Its merged output goes to the file that log() shows.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    m_cupsd.setStandardOutputFile(path(QStringLiteral("log/cupsd.out")));
    m_cupsd.start(QStringLiteral("cupsd"),
        {QStringLiteral("-f"), QStringLiteral("-c"), path(QStringLiteral("root/cupsd.conf")),
            QStringLiteral("-s"), path(QStringLiteral("root/cups-files.conf"))});
    if (!m_cupsd.waitForStarted(5000)) {
        *error = QStringLiteral("cupsd cannot start (is the cups package installed?): ")
            + m_cupsd.errorString();
        return false;
    }
    // On timeout the log tail goes into the error, and the still-running scheduler is stopped.
    if (!waitUntilAnswering(15000)) {
        *error = QStringLiteral("the private cupsd does not answer on its socket:\n") + log();
        stop();
        return false;
    }
    return true;
}

void CupsFixture::stop()
{
    // Returns at once when nothing runs, so calling stop after a failed start and again from the
    // destructor is harmless.
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    m_cupsd.terminate(); // SIGTERM to the scheduler's own process id
    // SIGTERM first, with 5 s to exit; then SIGKILL and 2 more seconds.
    if (!m_cupsd.waitForFinished(5000)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(2000);
    }
}

bool CupsFixture::writeConfiguration(QString *error) const
{
    QDir root(m_dir.path());
    // mkpath also makes parents, so "spool/tmp" gives the spool folder too. The order of the list
    // does not matter.
    for (const char *folder : {"root", "spool/tmp", "cache", "state", "log"}) {
        if (!root.mkpath(QString::fromLatin1(folder))) {
            *error = QStringLiteral("cannot make ") + path(QString::fromLatin1(folder));
            return false;
        }
    }
    // Filters run as the scheduler's unprivileged user and must reach the spool.
    QFile::setPermissions(m_dir.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);

    // The scheduler listens only on a socket path, so it opens no network port. PreserveJobFiles
    // keeps the documents that spoolFile names, and PreserveJobHistory keeps the ended jobs that
    // endedJobs lists. The default policy has no Deny line under "Order deny,allow", so every
    // operation, lpadmin included, is allowed.
    const QString cupsd
        = QStringLiteral("Listen %1\n"
                         "LogLevel info\n"
                         "Browsing No\n"
                         "WebInterface No\n"
                         "PreserveJobFiles Yes\n"
                         "PreserveJobHistory Yes\n"
                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                         "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                         "  </Limit>\n</Policy>\n")
              .arg(path(QStringLiteral("cups.sock")));
    // %2 appears twice: the spool is RequestRoot and spool/tmp is TempDir. The five strings fill
    // %1 to %5 in one pass.
    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %2\n"
                                         "TempDir %2/tmp\n"
                                         "CacheDir %3\n"
                                         "StateDir %4\n"
                                         "AccessLog %5/access_log\n"
                                         "ErrorLog %5/error_log\n"
                                         "PageLog %5/page_log\n"
                                         "SystemGroup root\n")
                              .arg(path(QStringLiteral("root")), path(QStringLiteral("spool")),
                                  path(QStringLiteral("cache")), path(QStringLiteral("state")),
                                  path(QStringLiteral("log")));
    if (!writeFile(path(QStringLiteral("root/cupsd.conf")), cupsd)
        || !writeFile(path(QStringLiteral("root/cups-files.conf")), files)) {
        *error = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    return true;
}

bool CupsFixture::waitUntilAnswering(int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    // The loop gives up early once cupsd has exited. lpstat is run only after the socket file
    // exists, and the loop retries every 50 ms.
    while (timer.elapsed() < timeoutMs && m_cupsd.state() == QProcess::Running) {
        QString output;
        if (QFileInfo::exists(path(QStringLiteral("cups.sock")))
            && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &output)
            && output.contains(QStringLiteral("scheduler is running")))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool CupsFixture::run(const QString &program, const QStringList &args, QString *output) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    const bool done = p.waitForFinished(15000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    // True only if the program finished within 15 s, exited normally and returned 0. The output is
    // read even on failure, so callers can quote it.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool CupsFixture::addPdfQueue(const QString &queue, QString *error)
{
    // Only trace paths that do not exist yet are recorded, and only before lpadmin runs, so
    // forgetCupsPdfTraces never removes anything older. A queue added twice is not recorded twice.
    for (const QString &trace :
        {QStringLiteral("/var/log/cups/cups-pdf-%1_log").arg(queue), ownerPdfFolder()}) {
        if (!trace.isEmpty() && !QFileInfo::exists(trace) && !m_newTraces.contains(trace))
            m_newTraces.append(trace);
    }
    QString output;
    // The first call makes an enabled queue (-E) on the cups-pdf device. The second makes it the
    // default. On failure, output holds the text of the call that failed.
    if (!run(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                QString::fromLatin1(CupsPdfPpd)},
            &output)
        || !run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue}, &output)) {
        *error = QStringLiteral("lpadmin cannot add the queue %1: %2").arg(queue, output);
        return false;
    }
    return true;
}

bool CupsFixture::removeQueue(const QString &queue, QString *error)
{
    QString output;
    if (!run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}, &output)) {
        *error = QStringLiteral("lpadmin cannot remove the queue %1: %2").arg(queue, output);
        return false;
    }
    return true;
}

bool CupsFixture::setAccepting(const QString &queue, bool accepting, QString *error)
{
    const QString command = accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject");
    QString output;
    if (!run(command, {queue}, &output)) {
        *error = QStringLiteral("%1 %2 failed: %3").arg(command, queue, output);
        return false;
    }
    return true;
}

QList<int> CupsFixture::jobs(const QString &queue, const QStringList &which) const
{
    QString output;
    run(QStringLiteral("lpstat"), which + QStringList{QStringLiteral("-o"), queue}, &output);
    // The id is read from lines that begin with "queue-N" and whitespace. For example, "pdf-12
    // user 1024" under queue "pdf" gives 12. Escaping keeps characters of the queue name literal.
    // When lpstat fails, its output seldom matches, so the list is usually empty.
    const QRegularExpression id(
        QStringLiteral("^%1-(\\d+)\\s").arg(QRegularExpression::escape(queue)),
        QRegularExpression::MultilineOption);
    QList<int> ids;
    for (const QRegularExpressionMatch &m : id.globalMatch(output))
        ids.append(m.captured(1).toInt());
    return ids;
}

QList<int> CupsFixture::endedJobs(const QString &queue) const
{
    return jobs(queue, {QStringLiteral("-W"), QStringLiteral("completed")});
}

QList<int> CupsFixture::activeJobs(const QString &queue) const
{
    return jobs(queue, {QStringLiteral("-W"), QStringLiteral("not-completed")});
}

int CupsFixture::waitForNewJob(const QString &queue, const QList<int> &before, int timeoutMs) const
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Ended jobs are checked only when nothing is waiting or printing. A returned id therefore
        // also means the queue is idle. The first new id in lpstat's order wins.
        if (activeJobs(queue).isEmpty()) {
            for (int id : endedJobs(queue)) {
                if (!before.contains(id))
                    return id;
            }
        }
        QThread::msleep(100);
    }
    return 0;
}

QString CupsFixture::spoolFile(int jobId) const
{
    // The first document of a job, its id padded to five digits. For example, job 7 gives
    // spool/d00007-001.
    return path(QStringLiteral("spool/d%1-001").arg(jobId, 5, 10, QLatin1Char('0')));
}

QString CupsFixture::cupsPdfOutput(int jobId, const QDateTime &notBefore)
{
    // cups-pdf writes into the PDF folder of the home of the job's owner.
    const QDir folder(ownerPdfFolder());
    // The job number must be followed by a non-digit or the end, so job 1 does not match
    // "job_12.pdf".
    const QRegularExpression name(QStringLiteral("job_%1(\\D|$)").arg(jobId));
    QString newest;
    QDateTime newestTime;
    for (const QFileInfo &info : folder.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        const QDateTime modified = info.lastModified();
        // One second of slack allows for coarse file times. Among the matches, the file modified
        // last is returned.
        if (name.match(info.fileName()).hasMatch() && modified >= notBefore.addSecs(-1)
            && (newest.isEmpty() || modified > newestTime)) {
            newest = info.filePath();
            newestTime = modified;
        }
    }
    return newest;
}

void CupsFixture::forgetCupsPdfTraces()
{
    for (const QString &trace : std::as_const(m_newTraces)) {
        // rmdir removes the folder only when it is empty. The queue's log is a file and is
        // deleted.
        if (QFileInfo(trace).isDir())
            QDir().rmdir(trace); // only when empty: nothing of anyone else's goes
        else
            QFile::remove(trace);
    }
    m_newTraces.clear();
}

QString CupsFixture::log() const
{
    // The last 20 pieces of the scheduler's own output, then those of its error log.
    return tail(path(QStringLiteral("log/cupsd.out")), 20) + QLatin1Char('\n')
        + tail(path(QStringLiteral("log/error_log")), 20);
}

#include "core/file/mtoolsvolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Fixes every setting that changes how names are shown or matched, whatever
// /etc/mtools.conf says; drives are never named, the image is given with -i.
const char kConfiguration[] = "mtools_skip_check=0\n"
                              "mtools_fat_compatibility=1\n"
                              "mtools_lower_case=0\n"
                              "mtools_no_vfat=0\n"
                              "mtools_dotted_dir=0\n"
                              "mtools_name_numeric_tail=1\n"
                              "mtools_twenty_four_hour_clock=1\n"
                              "mtools_date_string=\"yyyy-mm-dd\"\n"
                              "mtools_lock_timeout=10\n";

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// mdir's line for one entry: short name, extension, size or <DIR>, date, time, and the
// long name after two spaces when there is one.
const QRegularExpression &entryLine()
{
    static const QRegularExpression line(
        QStringLiteral("^(.{8}) (.{3}) +(<DIR>|[0-9][0-9 ]*) +(\\S+) +(\\S+)(?:  (.+))?\\s*$"));
    return line;
}

qint64 number(QString digits)
{
    digits.remove(QLatin1Char(' '));
    return digits.toLongLong();
}

} // namespace

bool MtoolsVolume::Entry::matches(const QString &name) const
{
    return shortName.compare(name, Qt::CaseInsensitive) == 0
        || (!longName.isEmpty() && longName.compare(name, Qt::CaseInsensitive) == 0);
}

MtoolsVolume::MtoolsVolume(const QString &imagePath, qint64 offset)
{
    if (!m_dir.isValid())
        return;
    const QString dir = m_dir.path();
    QDir().mkpath(dir + QLatin1String("/home"));
    QFile configuration(dir + QLatin1String("/mtoolsrc"));
    if (!configuration.open(QIODevice::WriteOnly) || configuration.write(kConfiguration) < 0) {
        m_dir.remove();
        return;
    }
    // A link of our own naming the image, so that no character of the image's own name
    // (an "@@", a quote) can be read by mtools as part of its syntax.
    const QString link = dir + QLatin1String("/image");
    if (!QFile::link(QFileInfo(imagePath).absoluteFilePath(), link)) {
        m_dir.remove();
        return;
    }
    m_image = link + QLatin1String("@@") + QString::number(offset);
    m_environment.insert(QStringLiteral("HOME"), dir + QLatin1String("/home"));
    m_environment.insert(QStringLiteral("MTOOLSRC"), configuration.fileName());
    m_environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
}

QString MtoolsVolume::target(const QString &path) const
{
    return QLatin1String("::")
        + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

bool MtoolsVolume::run(
    const QString &tool, const QStringList &args, QByteArray *out, QString *reason)
{
    if (!isReady())
        return fail(reason, QStringLiteral("Cannot make a private folder for mtools"));
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return fail(reason, QStringLiteral("mtools is not installed (%1 was not found)").arg(tool));
    QProcess process;
    process.setProgram(program);
    process.setArguments(QStringList{QStringLiteral("-i"), m_image} + args);
    process.setProcessEnvironment(m_environment);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!out)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return fail(reason, QStringLiteral("%1: %2").arg(tool, process.errorString()));
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return fail(reason, QStringLiteral("%1 did not finish").arg(tool));
    }
    if (out)
        *out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        if (error.isEmpty())
            error = QStringLiteral("%1 failed").arg(tool);
        return fail(reason, error);
    }
    return true;
}

bool MtoolsVolume::list(
    const QString &dir, QList<Entry> &entries, qint64 *freeBytes, QString *reason)
{
    QByteArray out;
    if (!run(QStringLiteral("mdir"), {QStringLiteral("-a"), target(dir)}, &out, reason))
        return false;
    entries.clear();
    static const QRegularExpression freeLine(QStringLiteral("^ +([0-9][0-9 ]*) bytes free"));
    const QStringList lines = QString::fromUtf8(out).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch free = freeLine.match(line);
        if (free.hasMatch()) {
            if (freeBytes)
                *freeBytes = number(free.captured(1));
            continue;
        }
        const QRegularExpressionMatch m = entryLine().match(line);
        if (!m.hasMatch())
            continue;
        Entry entry;
        const QString base = m.captured(1).trimmed();
        const QString extension = m.captured(2).trimmed();
        if (base == QLatin1String(".") || base == QLatin1String(".."))
            continue;
        entry.shortName = extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
        entry.longName = m.captured(6);
        entry.directory = m.captured(3) == QLatin1String("<DIR>");
        entry.size = entry.directory ? 0 : number(m.captured(3));
        entries.append(entry);
    }
    return true;
}

bool MtoolsVolume::read(const QString &path, QByteArray &out, QString *reason)
{
    return run(QStringLiteral("mtype"), {target(path)}, &out, reason);
}

bool MtoolsVolume::copyIn(const QString &hostFile, const QString &path, QString *reason)
{
    // -D s skips a name that is taken instead of asking; the caller checks by reading it.
    return run(QStringLiteral("mcopy"),
        {QStringLiteral("-D"), QStringLiteral("s"), hostFile, target(path)}, nullptr, reason);
}

bool MtoolsVolume::remove(const QString &path, QString *reason)
{
    return run(QStringLiteral("mdel"), {target(path)}, nullptr, reason);
}

bool MtoolsVolume::rename(const QString &path, const QString &newName, Clash clash, QString *reason)
{
    const QString dir = path.left(path.lastIndexOf(QLatin1Char('/')));
    // "o" overwrites the primary name: the old entry goes and the renamed one takes its
    // place within one run; "s" skips, so a taken name fails the call.
    const QString onClash = clash == Clash::Replace ? QStringLiteral("o") : QStringLiteral("s");
    return run(QStringLiteral("mren"),
        {QStringLiteral("-D"), onClash, target(path), target(dir + QLatin1Char('/') + newName)},
        nullptr, reason);
}

bool MtoolsVolume::attributes(const QString &path, QString &letters, QString *reason)
{
    QByteArray out;
    if (!run(QStringLiteral("mattrib"), {target(path)}, &out, reason))
        return false;
    // "  A  ::/CONFIG.SYS": the flags come before the name.
    const QString text = QString::fromUtf8(out);
    const qsizetype colon = text.indexOf(QLatin1String("::"));
    letters = colon < 0 ? text : text.left(colon);
    letters.remove(QLatin1Char(' '));
    return true;
}

bool MtoolsVolume::setAttributes(const QString &path, const QString &flags, QString *reason)
{
    QStringList args;
    for (const QChar flag : flags)
        args.append(QLatin1Char('+') + flag.toLower());
    args.append(target(path));
    return run(QStringLiteral("mattrib"), args, nullptr, reason);
}

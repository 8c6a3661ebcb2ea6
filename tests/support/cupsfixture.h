// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private CUPS scheduler for printing tests. It keeps its configuration, spool, state
// and logs in a temporary folder, listens only on a socket there, and is named by
// CUPS_SERVER for this process and the commands it starts; the machine's own printing
// is left alone. The scheduler is stopped by its process id when the fixture goes.
class CupsFixture {
public:
    CupsFixture();
    ~CupsFixture();
    CupsFixture(const CupsFixture &) = delete;
    CupsFixture &operator=(const CupsFixture &) = delete;

    // Starts the scheduler and waits until it answers; false with the reason otherwise.
    bool start(QString *error);
    void stop();

    // Adds a PDF printer queue (cups-pdf) and makes it the default destination. cups-pdf
    // writes into the PDF folder of the job owner's home; delete what you read there.
    bool addPdfQueue(const QString &queue, QString *error);
    bool removeQueue(const QString &queue, QString *error);
    // Makes the queue take new jobs or refuse them (cupsaccept, cupsreject).
    bool setAccepting(const QString &queue, bool accepting, QString *error);

    // Ids of the queue's jobs that have ended, or of those still waiting or printing.
    QList<int> endedJobs(const QString &queue) const;
    QList<int> activeJobs(const QString &queue) const;
    // Waits until a job that is not in before has ended and nothing is left in the
    // queue; its id, or 0 after timeoutMs.
    int waitForNewJob(const QString &queue, const QList<int> &before, int timeoutMs) const;
    // The document of a job exactly as it was sent, kept in the spool.
    QString spoolFile(int jobId) const;
    // The PDF that cups-pdf made of a job of this process's user, or "" if there is none
    // made since notBefore.
    static QString cupsPdfOutput(int jobId, const QDateTime &notBefore);

    QString log() const;

private:
    bool writeConfiguration(QString *error) const;
    bool waitUntilAnswering(int timeoutMs) const;
    bool run(const QString &program, const QStringList &args, QString *output) const;
    QList<int> jobs(const QString &queue, const QStringList &which) const;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    void forgetCupsPdfTraces();

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    // What cups-pdf leaves outside the temporary folder (its log of the queue, the
    // owner's PDF folder) and that was not there before, to be taken away at the end.
    QStringList m_newTraces;
    QByteArray m_oldServer;
};

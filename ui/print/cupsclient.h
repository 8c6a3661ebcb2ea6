#pragma once

#include <QString>

#include <optional>

// The few calls of the CUPS client library that tell whether the scheduler takes a job.
// The library is loaded on first use instead of being linked, so that start-up does not
// pay for it and the libraries it pulls in; where it is missing every answer is unknown.
// It is the same library Qt's print plugin submits jobs through, so its last error is
// the one of that plugin's last request on this thread.
class CupsClient {
public:
    // Whether the queue (a printer name, "queue" or "queue/instance") takes new jobs;
    // nullopt when that cannot be learnt.
    static std::optional<bool> acceptsJobs(const QString &printerName);
    // Whether the last request to the scheduler on this thread failed, such as a job
    // that a queue refused; false when unknown.
    static bool lastRequestFailed();
};

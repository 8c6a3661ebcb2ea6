// SPDX-License-Identifier: GPL-3.0-or-later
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
    // What the scheduler said of a destination.
    struct Reply {
        // False when the scheduler could not be reached or gave no answer in time.
        bool answered = false;
        // Whether the destination takes new jobs; nullopt when that cannot be learnt.
        std::optional<bool> accepting;
    };

    // Asks the scheduler about a destination (a printer name, "queue" or
    // "queue/instance"; the default one when empty) over a connection of its own, giving
    // up once the scheduler has been silent for timeoutMs. It blocks the calling thread
    // meanwhile, so the window asks from another one. Without the library the answer is
    // unknown and counts as answered, as Qt's print plugin then works without it.
    static Reply ask(const QString &printerName, int timeoutMs);
    // Whether the last request to the scheduler on this thread failed, such as a job
    // that a queue refused; false when unknown.
    static bool lastRequestFailed();
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cupsclient.h"

#include <QLibrary>

namespace {

// The layouts and calls of libcups 2's public interface that are used here.
struct CupsOption {
    // Its fields, their order and their types must match the library's own option record, since
    // records the library returns are read through this layout.
    char *name;
    char *value;
};

// Destinations the library returns are read field by field through this layout, so it has to match
// the library's exactly.
struct CupsDest {
    char *name;
    char *instance;
    int isDefault;
    int optionCount;
    CupsOption *options;
};

using GetNamedDest = CupsDest *(*)(void *http, const char *name, const char *instance);
using CupsServer = const char *(*)();
using IppPort = int (*)();
using CupsEncryption = int (*)();
using HttpConnect2 = void *(*)(const char *host, int port, void *addrlist, int family,
    int encryption, int blocking, int msec, int *cancel);
using HttpTimeoutCallback = int (*)(void *http, void *userData);
using HttpSetTimeout = void (*)(void *http, double timeout, HttpTimeoutCallback cb, void *data);
using HttpClose = void (*)(void *http);
using FreeDests = void (*)(int count, CupsDest *dests);
using GetOption = const char *(*)(const char *name, int count, CupsOption *options);
using LastError = int (*)();

// IPP status codes from client-error-bad-request on are failures; those below succeed.
constexpr int FirstFailureStatus = 0x0400;

// Every symbol is resolved once, at construction. A library that fails to load, or a symbol it
// lacks, leaves that pointer null.
class Library {
public:
    Library()
        : m_library(QStringLiteral("cups"), 2)
    {
        // On failure every pointer stays null and canAsk() is false.
        if (!m_library.load())
            return;
        getNamedDest = reinterpret_cast<GetNamedDest>(m_library.resolve("cupsGetNamedDest"));
        freeDests = reinterpret_cast<FreeDests>(m_library.resolve("cupsFreeDests"));
        getOption = reinterpret_cast<GetOption>(m_library.resolve("cupsGetOption"));
        lastError = reinterpret_cast<LastError>(m_library.resolve("cupsLastError"));
        server = reinterpret_cast<CupsServer>(m_library.resolve("cupsServer"));
        port = reinterpret_cast<IppPort>(m_library.resolve("ippPort"));
        encryption = reinterpret_cast<CupsEncryption>(m_library.resolve("cupsEncryption"));
        connect = reinterpret_cast<HttpConnect2>(m_library.resolve("httpConnect2"));
        setTimeout = reinterpret_cast<HttpSetTimeout>(m_library.resolve("httpSetTimeout"));
        close = reinterpret_cast<HttpClose>(m_library.resolve("httpClose"));
    }

    bool canAsk() const
    {
        // lastError is left out because ask() never calls it; lastRequestFailed() checks it
        // separately.
        return getNamedDest && freeDests && getOption && server && port && encryption && connect
            && setTimeout && close;
    }

    GetNamedDest getNamedDest = nullptr;
    FreeDests freeDests = nullptr;
    GetOption getOption = nullptr;
    LastError lastError = nullptr;
    CupsServer server = nullptr;
    IppPort port = nullptr;
    CupsEncryption encryption = nullptr;
    HttpConnect2 connect = nullptr;
    HttpSetTimeout setTimeout = nullptr;
    HttpClose close = nullptr;

private:
    QLibrary m_library;
};

const Library &cups()
{
    // A function-local static is built on the first call only, and the language makes that first
    // construction thread-safe.
    static const Library library;
    return library;
}

// Called by the library each time the scheduler has been silent for the connection's
// time-out: it gives the request up.
int giveUp(void *, void *timedOut)
{
    *static_cast<bool *>(timedOut) = true;
    // The flag lets ask() tell a time-out apart from a scheduler that answered without a
    // destination.
    return 0;
}

constexpr int UnspecifiedFamily = 0; // AF_UNSPEC

} // namespace

CupsClient::Reply CupsClient::ask(const QString &printerName, int timeoutMs)
{
    const Library &lib = cups();
    // Counted as answered with acceptance unknown, so a missing library does not make printing
    // look impossible.
    if (!lib.canAsk())
        return Reply{true, std::nullopt};
    // A connection of this call's own, so that its time-out is the only one in force.
    void *http = lib.connect(lib.server(), lib.port(), nullptr, UnspecifiedFamily, lib.encryption(),
        1, timeoutMs, nullptr);
    // A failed connection returns the default Reply: not answered, acceptance unknown.
    if (!http)
        return Reply{};
    bool timedOut = false;
    // The library takes seconds, so 2500 ms gives 2.5 seconds of silence before giveUp() is
    // called.
    lib.setTimeout(http, timeoutMs / 1000.0, giveUp, &timedOut);
    // "Office/duplex" splits into queue "Office" and instance "duplex"; without a slash the
    // instance is empty. Empty parts are passed as null, which asks for the default destination or
    // for no instance.
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printerName.section(u'/', 1).toLocal8Bit();
    CupsDest *dest = lib.getNamedDest(http, queue.isEmpty() ? nullptr : queue.constData(),
        instance.isEmpty() ? nullptr : instance.constData());
    Reply reply;
    // Answered unless the time-out fired, even when no destination came back, as for an unknown
    // queue.
    reply.answered = !timedOut;
    if (dest) {
        const char *accepting
            = lib.getOption("printer-is-accepting-jobs", dest->optionCount, dest->options);
        if (accepting)
            reply.accepting = qstrcmp(accepting, "false") != 0;
        // The destination was allocated by the library and is handed back to it, with a count of
        // one.
        lib.freeDests(1, dest);
    }
    // Reached on every path that opened the connection, so it is always closed.
    lib.close(http);
    return reply;
}

bool CupsClient::lastRequestFailed()
{
    const Library &lib = cups();
    // Without the symbol the answer is false; otherwise any status from the first failure code up
    // counts as a failure.
    return lib.lastError && lib.lastError() >= FirstFailureStatus;
}

#include "cupsclient.h"

#include <QLibrary>

namespace {

// The layouts and calls of libcups 2's public interface that are used here.
struct CupsOption {
    char *name;
    char *value;
};

struct CupsDest {
    char *name;
    char *instance;
    int isDefault;
    int optionCount;
    CupsOption *options;
};

using GetNamedDest = CupsDest *(*)(void *http, const char *name, const char *instance);
using FreeDests = void (*)(int count, CupsDest *dests);
using GetOption = const char *(*)(const char *name, int count, CupsOption *options);
using LastError = int (*)();

// IPP status codes from client-error-bad-request on are failures; those below succeed.
constexpr int FirstFailureStatus = 0x0400;

class Library {
public:
    Library()
        : m_library(QStringLiteral("cups"), 2)
    {
        if (!m_library.load())
            return;
        getNamedDest = reinterpret_cast<GetNamedDest>(m_library.resolve("cupsGetNamedDest"));
        freeDests = reinterpret_cast<FreeDests>(m_library.resolve("cupsFreeDests"));
        getOption = reinterpret_cast<GetOption>(m_library.resolve("cupsGetOption"));
        lastError = reinterpret_cast<LastError>(m_library.resolve("cupsLastError"));
    }

    GetNamedDest getNamedDest = nullptr;
    FreeDests freeDests = nullptr;
    GetOption getOption = nullptr;
    LastError lastError = nullptr;

private:
    QLibrary m_library;
};

const Library &cups()
{
    static const Library library;
    return library;
}

} // namespace

std::optional<bool> CupsClient::acceptsJobs(const QString &printerName)
{
    const Library &lib = cups();
    if (!lib.getNamedDest || !lib.freeDests || !lib.getOption || printerName.isEmpty())
        return std::nullopt;
    const QByteArray queue = printerName.section(u'/', 0, 0).toLocal8Bit();
    const QByteArray instance = printerName.section(u'/', 1).toLocal8Bit();
    CupsDest *dest = lib.getNamedDest(
        nullptr, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return std::nullopt;
    const char *accepting
        = lib.getOption("printer-is-accepting-jobs", dest->optionCount, dest->options);
    std::optional<bool> answer;
    if (accepting)
        answer = qstrcmp(accepting, "false") != 0;
    lib.freeDests(1, dest);
    return answer;
}

bool CupsClient::lastRequestFailed()
{
    const Library &lib = cups();
    return lib.lastError && lib.lastError() >= FirstFailureStatus;
}

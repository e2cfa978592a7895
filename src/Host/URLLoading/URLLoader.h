#pragma once
// The process's one loader thread: a libcurl multi handle that runs every connection's
// transfer and posts the events back to each connection's starting thread. Started on first
// use (which is when libcurl is loaded), stopped at exit. Without libcurl every load fails.

#include "Host/Foundation/Object.h"
#include "Host/URLLoading/CurlHandles.h"
#include "Host/URLLoading/URLCredential.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ns {

class URLConnection;

class URLLoader
{
public:
    static URLLoader& shared();
    ~URLLoader();

    // Queues a transfer for `connection`, with `credential` sent as Basic authorization when
    // given (only ever after the server asked for it).
    void start(const Ref<URLConnection>& connection, std::optional<URLCredential> credential);
    // Drops the transfer of `connection`, if any is queued or running.
    void cancel(const URLConnection* connection);

    struct Transfer;

private:
    URLLoader();
    void run();
    void wake();
    void takeCommands();
    void addTransfer(std::unique_ptr<Transfer> transfer);
    void removeTransfer(size_t index);
    void finishTransfer(Transfer& transfer, int curlCode);
    void expireIdleTransfers();
    long pollMilliseconds() const;

    struct Command
    {
        Ref<URLConnection> connection;
        std::optional<URLCredential> credential;
        bool cancel = false;
        const URLConnection* target = nullptr;
    };

    std::mutex m_mutex;
    std::vector<Command> m_commands;
    bool m_stopping = false;
    CurlMultiPtr m_multi;
    int m_wakeFd = -1;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    // A handle made while idle and never used, taken by the next transfer (loader thread only).
    CurlEasyPtr m_spareEasy;
    std::thread m_thread;
};

} // namespace ns

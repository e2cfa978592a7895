#pragma once
// The loader of one thread: a libcurl multi handle whose sockets and timer are a source of the
// thread's run loop, so each connection's transfer runs on the thread that started it, while
// that thread runs its loop, and its events reach the delegate there with no hand-off between
// threads. Made when a thread starts its first transfer (which is when libcurl is loaded);
// it ends with its thread. Without libcurl every load fails.

#include "Host/Foundation/Object.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/URLLoading/CurlHandles.h"
#include "Host/URLLoading/URLCredential.h"

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ns {

class URLConnection;

class URLLoader final : public RunLoop::Source
{
public:
    // The calling thread's loader, made on first use; null once the thread is ending.
    static URLLoader* current();
    // The calling thread's loader if it has one (null once the thread is ending).
    static URLLoader* existing();
    // Transfers running now on all threads' loaders (started and not yet ended or cancelled):
    // lets fixed-step tests wait for a service's answer instead of for a number of frames.
    static size_t transfersInFlight();
    // Serves the calling thread's run loop (its calls, its timers as its clock has them, its
    // own transfers) until no transfer runs on any thread's loader: rests between passes and
    // wakes as a transfer ends on any thread or work arrives, never polling. False when
    // `patienceSeconds` of real time pass first (a hang).
    static bool serveUntilNoTransfers(double patienceSeconds);
    ~URLLoader() override;
    URLLoader(const URLLoader&) = delete;
    URLLoader& operator=(const URLLoader&) = delete;

    // Starts a transfer for `connection` at once, with `credential` sent as Basic
    // authorization when given (only ever after the server asked for it). Its events are
    // posted to this thread's loop, never delivered from inside this call.
    void start(const Ref<URLConnection>& connection, std::optional<URLCredential> credential);
    // Drops the transfer of `connection`, if any runs.
    void cancel(const URLConnection* connection);

    std::chrono::steady_clock::time_point prepare(std::vector<pollfd>& descriptors) override;
    void perform(std::span<const pollfd> descriptors) override;

    struct Transfer;

private:
    URLLoader();
    static int onSocket(void* easy, int socket, int what, void* loader, void* socketData);
    static int onTimer(void* multi, long milliseconds, void* loader);
    // Lets libcurl act on `socket` (or on its timer), then ends the transfers it finished.
    void drive(int socket, int events);
    void removeTransfer(size_t index);
    void finishTransfer(Transfer& transfer, int curlCode);
    void expireIdleTransfers();

    std::shared_ptr<RunLoop::State> m_loop;
    CurlMultiPtr m_multi;
    std::vector<std::unique_ptr<Transfer>> m_transfers;
    // The sockets libcurl asked to watch, with the poll events it wants.
    std::vector<std::pair<int, short>> m_sockets;
    // When libcurl wants its timer run (unset for never).
    std::optional<std::chrono::steady_clock::time_point> m_curlDue;
};

} // namespace ns

#pragma once
// The connection of HttpSession.h as a template over its stream (a TCP stream, or TLS over
// one). Each stream's instantiation is compiled in a file of its own: Beast's composed
// operations make them the heaviest units of the service, and apart they build side by side.

#include "Service/Core/WebService.h"
#include "Service/FrontEnd/HttpSession.h"
#include "Service/Http/HttpRequestReading.h"
#include "Service/Http/ProxyHeader.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <type_traits>

namespace quelm::service::http_session {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// A fault in what the client sent (answered 400), apart from the connection ending.
inline bool isMalformedRequest(beast::error_code const& error)
{
    return error.category() == http::make_error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

inline http::response<http::string_body> httpReplyOf(ServiceReply reply, unsigned version, bool keepAlive, bool head)
{
    http::response<http::string_body> out{static_cast<http::status>(reply.status), version};
    if (reply.challenge)
        out.set(http::field::www_authenticate, "Basic realm=\"quelm\"");
    if (reply.retryAfterSeconds)
        out.set(http::field::retry_after, std::to_string(*reply.retryAfterSeconds));
    if (reply.paginated)
        out.set(http::field::content_disposition, "paginated");
    if (reply.accountElsewhere)
        out.set("X-Quelm-Account-Elsewhere", "1");
    if (reply.accountRevision)
        out.set("X-Quelm-Account-Revision", std::to_string(*reply.accountRevision));
    if (reply.uploadId)
        out.set("X-Quelm-Upload-Id", *reply.uploadId);
    if (reply.deviceToken) {
        out.set("X-Quelm-Device-Token", *reply.deviceToken);
        out.set(http::field::cache_control, "no-store");
    }
    if (!reply.body.empty())
        out.set(http::field::content_type, reply.contentType);
    out.keep_alive(keepAlive);
    size_t const length = reply.body.size();
    if (!head)
        out.body() = std::move(reply.body);
    out.content_length(length);
    return out;
}

template <class Stream> class Session : public std::enable_shared_from_this<Session<Stream>>
{
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    template <class... StreamArguments>
    Session(ConnectionTicket ticket, std::string client, bool proxied, SessionShared const& shared,
            StreamArguments&&... stream)
        : mStream(std::forward<StreamArguments>(stream)...), mTicket(std::move(ticket)), mClient(std::move(client)),
          mShared(shared), mProxied(proxied)
    {}

    void start()
    {
        // Dropped to make room for a newer connection: closed on its strand, where everything
        // else it does runs; what it was waiting for ends aborted.
        mTicket.slot->setDrop([weak = this->weak_from_this(), executor = mStream.get_executor()] {
            asio::post(executor, [weak] {
                if (auto const self = weak.lock())
                    self->socketLayer().close();
            });
        });
        mTicket.slot->waiting();
        if (mProxied) {
            // A balancer that never sends its header holds the connection no longer than a silent
            // client, and may be dropped for a newer connection meanwhile as one is.
            socketLayer().expires_after(mShared.limits.proxyHeaderDeadline);
            return receiveProxyHeader();
        }
        startStream();
    }

private:
    beast::tcp_stream& socketLayer() { return beast::get_lowest_layer(mStream); }

    void startStream()
    {
        if constexpr (kTls) {
            // An idle connection that never starts its handshake is closed at the deadline.
            socketLayer().expires_after(mShared.limits.handshakeDeadline);
            auto onHandshake = [self = this->shared_from_this()](beast::error_code error, size_t = 0) {
                // What came after a PROXY header was the handshake's start: it is spent.
                self->mBuffer.consume(self->mBuffer.size());
                if (!error)
                    self->readRequest();
            };
            if (mBuffer.size() > 0)
                mStream.async_handshake(asio::ssl::stream_base::server, mBuffer.data(), std::move(onHandshake));
            else
                mStream.async_handshake(asio::ssl::stream_base::server, std::move(onHandshake));
        } else {
            // What came after a PROXY header stays in the buffer: the request's start.
            readRequest();
        }
    }

    // Reads what has arrived up to the header's bound; whatever follows the header is kept for
    // the TLS handshake or the request.
    void receiveProxyHeader()
    {
        socketLayer().async_read_some(mBuffer.prepare(kMostProxyHeaderBytes - mBuffer.size()),
                                      [self = this->shared_from_this()](beast::error_code error, size_t read) {
                                          // Aborted: dropped to make room, which is no fault of
                                          // the balancer's.
                                          if (error == asio::error::operation_aborted)
                                              return;
                                          if (error)
                                              return self->proxyHeaderMissing();
                                          self->mBuffer.commit(read);
                                          self->onProxyHeaderBytes();
                                      });
    }

    // Only a balancer's connections are read for a header: without a valid one the connection's
    // client is unknown, so it is served not at all. A balancer set up without the header is
    // seen in the log.
    void proxyHeaderMissing()
    {
        if (auto const line = mShared.withoutProxyHeader.refused(mClient))
            std::fprintf(stderr, "%s\n", line->c_str());
    }

    void onProxyHeaderBytes()
    {
        auto const* const bytes = static_cast<char const*>(mBuffer.data().data());
        ProxyHeader const header = readProxyHeader(std::string_view(bytes, mBuffer.size()));
        switch (header.state) {
        case ProxyHeader::State::Incomplete:
            // The reader asks for no more than the bound; a read of nothing would never end.
            if (mBuffer.size() >= kMostProxyHeaderBytes)
                return proxyHeaderMissing();
            return receiveProxyHeader();
        case ProxyHeader::State::Malformed:
            return proxyHeaderMissing();
        case ProxyHeader::State::Complete:
            break;
        }
        mBuffer.consume(header.length);
        if (!header.client.empty())
            mClient = header.client;
        mTicket.ofAddress = admitClient(mShared, mClient);
        if (!mTicket.ofAddress)
            return;
        startStream();
    }

    void readRequest()
    {
        mTicket.slot->waiting();
        mParser.emplace();
        applyLimits(*mParser, mShared.limits);
        // One deadline for the wait, the headers and the body together: a client that trickles
        // bytes holds its connection no longer than one that sends nothing.
        socketLayer().expires_after(mShared.limits.requestDeadline);
        http::async_read_header(
            mStream, mBuffer, *mParser,
            [self = this->shared_from_this()](beast::error_code error, size_t) { self->onHeader(error); });
    }

    void onHeader(beast::error_code const& error)
    {
        if (error)
            return onReadFailed(error);
        auto const& header = mParser->get();
        if (hasTooManyFields(header, mShared.limits))
            return refuse(431, "too many request headers");
        if (mParser->is_done())
            return dispatch();
        if (beast::iequals(header[http::field::expect], "100-continue")) {
            mContinue = http::response<http::empty_body>{http::status::continue_, header.version()};
            http::async_write(mStream, mContinue, [self = this->shared_from_this()](beast::error_code failed, size_t) {
                if (!failed)
                    self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody()
    {
        http::async_read(mStream, mBuffer, *mParser,
                         [self = this->shared_from_this()](beast::error_code error, size_t) {
                             if (error)
                                 return self->onReadFailed(error);
                             self->dispatch();
                         });
    }

    void onReadFailed(beast::error_code const& error)
    {
        // The body limit holds for a declared length (refused before any of it is read) and
        // for chunks as they arrive.
        if (error == http::error::body_limit)
            return refuse(413, "request body too large");
        if (error == http::error::header_limit)
            return refuse(431, "request headers too large");
        if (isMalformedRequest(error))
            return refuse(400, "malformed request");
        // The client left, or its deadline passed: the connection just closes.
    }

    void dispatch()
    {
        // Picked to make room just as its request came in whole: its close is on the way and would
        // cut the answer, so the request is not handled at all.
        if (!mTicket.slot->busy())
            return socketLayer().close();
        HttpRequest const request = mParser->release();
        mParser.reset();
        mVersion = request.version();
        mHead = request.method() == http::verb::head;
        bool const keepAlive = request.keep_alive() && ++mServed < mShared.limits.keepAliveRequests;
        auto serviceRequest = serviceRequestOf(request, mClient);
        if (!serviceRequest)
            return send(ServiceReply::error(400, "malformed query"), keepAlive);
        // Handlers wait on the database and on password hashes: never on an io thread.
        asio::post(mShared.workers,
                   [self = this->shared_from_this(), serviceRequest = std::move(*serviceRequest), keepAlive]() mutable {
                       ServiceReply reply = self->mShared.service.handle(serviceRequest);
                       asio::post(self->mStream.get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                           self->send(std::move(reply), keepAlive);
                       });
                   });
    }

    void refuse(int status, std::string message)
    {
        if (mParser && mParser->got_some() && mParser->is_header_done())
            mVersion = mParser->get().version();
        mParser.reset();
        mHead = false;
        send(ServiceReply::error(status, std::move(message)), false);
    }

    void send(ServiceReply reply, bool keepAlive)
    {
        // Only a refusal can find its connection being dropped (a handled request's slot is busy):
        // its close is on the way.
        if (!mTicket.slot->busy())
            return socketLayer().close();
        mReply = httpReplyOf(std::move(reply), mVersion, keepAlive, mHead);
        socketLayer().expires_after(mShared.limits.replyDeadline);
        http::async_write(mStream, mReply,
                          [self = this->shared_from_this(), keepAlive](beast::error_code error, size_t) {
                              if (error)
                                  return;
                              if (keepAlive)
                                  self->readRequest();
                              else
                                  self->close();
                          });
    }

    // Ends the connection so that the client reads the last reply whole: what it still sends
    // is read and dropped until it closes too, or the linger deadline passes.
    void close()
    {
        mTicket.slot->waiting();
        socketLayer().expires_after(mShared.limits.lingerDeadline);
        if constexpr (kTls) {
            mStream.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            beast::error_code ignored;
            socketLayer().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
            drain();
        }
    }

    void drain()
    {
        mBuffer.consume(mBuffer.size());
        mStream.async_read_some(mBuffer.prepare(16 * 1024),
                                [self = this->shared_from_this()](beast::error_code error, size_t read) {
                                    if (error)
                                        return;
                                    self->mBuffer.commit(read);
                                    self->drain();
                                });
    }

    Stream mStream;
    ConnectionTicket mTicket;
    std::string mClient;
    SessionShared const& mShared;
    bool mProxied;
    beast::flat_buffer mBuffer;
    std::optional<HttpRequestParser> mParser;
    http::response<http::empty_body> mContinue;
    http::response<http::string_body> mReply;
    size_t mServed = 0;
    unsigned mVersion = 11;
    bool mHead = false;
};

} // namespace quelm::service::http_session

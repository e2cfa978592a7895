/*
 * Runs a small SMTP server on loopback for tests and records what clients send it. One thread
 * accepts connections and gives each a thread of its own, which reads commands line by line,
 * answers them and stores the messages. Tests steer and inspect it from their own threads, so the
 * records and settings they share sit behind one mutex, apart from the atomic refuse and defer
 * flags. Shutdown sets a flag, wakes the threads waiting on the condition variable, and makes a
 * pipe readable for those waiting in poll.
 */
#include "support/service/SmtpCatcher.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace quelm::test {

namespace {

// Ignores the case of `line` only: `word` must be given in upper case. It compares a prefix, so
// whatever follows the word is accepted.
bool startsWithWord(std::string const& line, char const* word)
{
    std::string const w = word;
    if (line.size() < w.size())
        return false;
    for (size_t i = 0; i < w.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != w[i])
            return false;
    return true;
}

// For "MAIL FROM:<a@b> SIZE=9" the brackets are at 10 and 14, so 3 characters from 11 give "a@b".
// The empty sender "<>" and a line without brackets both give "".
std::string addressIn(std::string const& line)
{
    size_t const open = line.find('<');
    size_t const close = line.find('>', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return "";
    return line.substr(open + 1, close - open - 1);
}

// Reads lines ending in "\r\n" from a socket, waiting at most a few seconds for each.
class LineReader
{
public:
    LineReader(int socket, int wake) : mSocket(socket), mWake(wake) {}

    // One recv may bring several lines or part of one, so what follows the first line end stays in
    // the buffer for the next call. Returns false on timeout, shutdown, error or a closed
    // connection; an unfinished line is then never handed out.
    bool next(std::string& line)
    {
        for (;;) {
            size_t const end = mBuffer.find("\r\n");
            if (end != std::string::npos) {
                line = mBuffer.substr(0, end);
                mBuffer.erase(0, end + 2);
                return true;
            }
            pollfd fds[2] = {{mSocket, POLLIN, 0}, {mWake, POLLIN, 0}};
            // The 10 seconds apply to each wait for more bytes and start again whenever some
            // arrive.
            if (::poll(fds, 2, 10000) <= 0 || (fds[1].revents & POLLIN))
                return false;
            char chunk[4096];
            ssize_t const n = ::recv(mSocket, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            mBuffer.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    int mSocket;
    int mWake;
    std::string mBuffer;
};

// send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client that has hung
// up into an error return; otherwise SIGPIPE could end the whole test process. A failure is not
// reported to the caller.
void say(int socket, std::string const& line)
{
    std::string const text = line + "\r\n";
    size_t sent = 0;
    while (sent < text.size()) {
        ssize_t const n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

SmtpCatcher::SmtpCatcher()
{
    mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port was left at 0, so bind picks a free one and getsockname reads back which; catchers
    // running at once therefore don't collide.
    if (mListener < 0 || ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(mListener, 64) != 0 || ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(mWake, O_CLOEXEC) != 0)
        throw std::runtime_error("the SMTP catcher cannot listen on loopback");
    mPort = ntohs(address.sin_port);
    // Started last, as the thread uses the listener and the wake pipe from the outset.
    mThread = std::thread([this] { serve(); });
}

SmtpCatcher::~SmtpCatcher()
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        // Set under the mutex: otherwise a conversation could test the flag, miss the notification
        // and then sleep on.
        mClosing = true;
    }
    mReleased.notify_all();
    // Nothing reads this byte, so the pipe stays readable and ends the poll of every thread, not
    // just the first to see it.
    char const byte = 1;
    (void)!::write(mWake[1], &byte, 1);
    // The descriptors may be closed only after this join, since serve() joins all the
    // conversations before it returns.
    mThread.join();
    ::close(mListener);
    ::close(mWake[0]);
    ::close(mWake[1]);
}

std::vector<CaughtMail> SmtpCatcher::mails() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mMails;
}

std::vector<std::string> SmtpCatcher::offered() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mOffered;
}

void SmtpCatcher::holdMessages(bool hold)
{
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mHold = hold;
    }
    mReleased.notify_all();
}

size_t SmtpCatcher::held() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mHeld;
}

void SmtpCatcher::delayMessages(std::chrono::milliseconds delay)
{
    // A message already waiting keeps the end time computed from the earlier delay.
    std::lock_guard<std::mutex> guard(mMutex);
    mDelay = delay;
}

void SmtpCatcher::answer(Step step, std::string reply)
{
    std::lock_guard<std::mutex> guard(mMutex);
    mReplies[step] = std::move(reply);
}

// Returns a copy, so the reply is sent without holding the mutex.
std::string SmtpCatcher::replyAt(Step step, std::string const& usual) const
{
    std::lock_guard<std::mutex> guard(mMutex);
    auto const found = mReplies.find(step);
    return found == mReplies.end() || found->second.empty() ? usual : found->second;
}

size_t SmtpCatcher::conversations() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mConversations;
}

size_t SmtpCatcher::count() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mMails.size();
}

void SmtpCatcher::serve()
{
    // With `all` false it joins only threads that have set their flag as their last step, so
    // accepting is not held up by a conversation in progress.
    auto reapFinished = [this](bool all) {
        for (auto it = mClients.begin(); it != mClients.end();) {
            if (all || it->done->load()) {
                it->thread.join();
                it = mClients.erase(it);
            } else {
                ++it;
            }
        }
    };
    for (;;) {
        pollfd fds[2] = {{mListener, POLLIN, 0}, {mWake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            break;
        int const client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Finished threads are collected only when another client connects, or at shutdown.
        reapFinished(false);
        {
            std::lock_guard<std::mutex> guard(mMutex);
            ++mConversations;
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        mClients.push_back({std::thread([this, client, done] {
                                converse(client);
                                ::close(client);
                                done->store(true);
                            }),
                            done});
    }
    // The wake pipe ends every conversation's wait.
    reapFinished(true);
}

void SmtpCatcher::converse(int client)
{
    LineReader reader(client, mWake[0]);
    std::string const greeting = replyAt(Step::Greeting, "220 catcher.localhost ESMTP test catcher");
    say(client, greeting);
    CaughtMail mail;
    std::string line;
    if (greeting.rfind("220", 0) != 0) {
        while (reader.next(line))
            if (startsWithWord(line, "QUIT")) {
                say(client, "221 Bye");
                return;
            } else {
                say(client, "503 No service");
            }
        return;
    }
    while (reader.next(line)) {
        if (startsWithWord(line, "EHLO")) {
            say(client, "250-catcher.localhost");
            say(client, "250 8BITMIME");
        } else if (startsWithWord(line, "HELO")) {
            say(client, "250 catcher.localhost");
        } else if (startsWithWord(line, "MAIL FROM:")) {
            std::string const reply = replyAt(Step::Sender, "250 OK");
            // The envelope changes only if the reply chosen by the test is a success. An accepted
            // sender starts a new envelope, dropping earlier recipients.
            if (reply.rfind("250", 0) == 0)
                mail = CaughtMail{addressIn(line), {}, {}};
            say(client, reply);
        } else if (startsWithWord(line, "RCPT TO:")) {
            std::string const reply = replyAt(Step::Recipient, "250 OK");
            if (reply.rfind("250", 0) == 0)
                mail.recipients.push_back(addressIn(line));
            say(client, reply);
        } else if (startsWithWord(line, "DATA")) {
            say(client, "354 End data with <CR><LF>.<CR><LF>");
            std::string data;
            bool ended = false;
            while (reader.next(line)) {
                if (line == ".") {
                    ended = true;
                    break;
                }
                // Removes the dot a client adds before a line starting with one: "..x" is stored
                // as ".x". The line end that the reader cut off is put back.
                data += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
            }
            // A message broken off before its final dot is recorded nowhere.
            if (!ended)
                return;
            bool defer = false;
            bool refuse = false;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mOffered.push_back(data);
                ++mHeld;
                auto const until = std::chrono::steady_clock::now() + mDelay;
                // Waits out the delay first; only closing cuts it short, so releasing held
                // messages does not. Both waits let go of the mutex, and the message counts as
                // held during both.
                mReleased.wait_until(lock, until, [&] { return mClosing; });
                mReleased.wait(lock, [&] { return !mHold || mClosing; });
                if (mClosing)
                    return;
                // Decided before the message counts as no longer held.
                defer = mDefer.load();
                refuse = mRefuse.load();
                --mHeld;
            }
            // Deferring wins when both flags are set.
            if (defer) {
                say(client, "451 Try again later");
                continue;
            }
            if (refuse) {
                say(client, "554 Message refused");
                continue;
            }
            mail.data = std::move(data);
            {
                // Stored before the success reply goes out, so a client that has read the 250 will
                // find its message in mails().
                std::lock_guard<std::mutex> guard(mMutex);
                mMails.push_back(mail);
            }
            say(client, "250 OK: kept");
        } else if (startsWithWord(line, "RSET")) {
            mail = CaughtMail{};
            say(client, "250 OK");
        } else if (startsWithWord(line, "NOOP")) {
            say(client, "250 OK");
        } else if (startsWithWord(line, "QUIT")) {
            say(client, "221 Bye");
            return;
        } else {
            say(client, "502 Command not implemented");
        }
    }
}

} // namespace quelm::test

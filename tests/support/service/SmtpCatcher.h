#pragma once
// A small SMTP server on a loopback port that keeps every message it is given (it relays
// nothing anywhere). Speaks just what a mail client needs: EHLO/HELO, MAIL, RCPT, DATA (with
// dot-unstuffing), RSET, NOOP and QUIT, with each client on a thread of its own (as a relay
// serves several at once). It can be told to refuse every message (for good or for now), to
// answer a step of the conversation with a reply of the test's choosing (a refusal of the
// connection, the sender or the recipient), to hold its answer to each message until released,
// or to take a given time over each.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelm::test {

struct CaughtMail
{
    std::string from;                    // the envelope sender, without "<>"
    std::vector<std::string> recipients; // the envelope recipients, without "<>"
    std::string data;                    // headers and body, "\r\n" line ends, without the final "."
};

class SmtpCatcher
{
public:
    SmtpCatcher();
    ~SmtpCatcher();
    SmtpCatcher(SmtpCatcher const&) = delete;
    SmtpCatcher& operator=(SmtpCatcher const&) = delete;

    int port() const { return mPort; }
    std::string url() const { return "smtp://127.0.0.1:" + std::to_string(mPort); }
    std::vector<CaughtMail> mails() const;
    size_t count() const;
    // The data of every message handed over whole, kept or not, in order.
    std::vector<std::string> offered() const;
    // Answer every DATA with a permanent failure (554).
    void refuseMessages(bool refuse) { mRefuse.store(refuse); }
    // Answer every DATA with a failure that may pass (451).
    void deferMessages(bool defer) { mDefer.store(defer); }
    enum class Step {
        Greeting, // the first line on a new connection
        Sender,   // MAIL FROM
        Recipient // RCPT TO
    };
    // Answer every `step` with `reply` ("554 No service here"; "" for the usual success). After a
    // refused greeting only QUIT is answered.
    void answer(Step step, std::string reply);
    // Conversations begun so far (each connection is one).
    size_t conversations() const;
    // While held, the answer to a message's DATA waits (the sender hangs as on a stuck relay).
    void holdMessages(bool hold);
    // Messages whose answer is being held now.
    size_t held() const;
    // Each message's answer comes this long after its data (for load measurements).
    void delayMessages(std::chrono::milliseconds delay);

private:
    void serve();
    void converse(int client);
    std::string replyAt(Step step, std::string const& usual) const;

    struct Client
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    int mListener = -1;
    int mWake[2] = {-1, -1};
    int mPort = 0;
    std::atomic<bool> mRefuse{false};
    std::atomic<bool> mDefer{false};
    mutable std::mutex mMutex;
    std::condition_variable mReleased;
    bool mHold = false;
    bool mClosing = false;
    size_t mHeld = 0;
    std::chrono::milliseconds mDelay{0};
    std::vector<CaughtMail> mMails;
    std::vector<std::string> mOffered;
    std::map<Step, std::string> mReplies;
    size_t mConversations = 0;
    std::list<Client> mClients; // used by the serving thread only
    std::thread mThread;
};

} // namespace quelm::test

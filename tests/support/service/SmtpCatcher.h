#pragma once
// A small SMTP server on a loopback port that keeps every message it is given (it relays
// nothing anywhere). Speaks just what a mail client needs: EHLO/HELO, MAIL, RCPT, DATA (with
// dot-unstuffing), RSET, NOOP and QUIT. It can be told to refuse every message.

#include <atomic>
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
    // Answer every DATA with a permanent failure (554).
    void refuseMessages(bool refuse) { mRefuse.store(refuse); }

private:
    void serve();
    void converse(int client);

    int mListener = -1;
    int mWake[2] = {-1, -1};
    int mPort = 0;
    std::atomic<bool> mRefuse{false};
    mutable std::mutex mMutex;
    std::vector<CaughtMail> mMails;
    std::thread mThread;
};

} // namespace quelm::test

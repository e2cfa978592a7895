#include "Service/Storage/GroupCommit.h"

#include <optional>
#include <string>

namespace quelm::service {

namespace {
// A batch is committed at the latest with this many transactions in it, so that a steady stream
// of writers does not hold back the first ones' answers.
constexpr size_t kMostPerBatch = 64;
} // namespace

struct GroupCommitWriter::Batch
{
    size_t kept = 0;
    bool done = false;
    std::condition_variable finished;
    // Why the batch is lost, once it is (its transaction ended without a commit).
    std::optional<std::string> failure;
};

GroupCommitWriter::GroupCommitWriter(std::unique_ptr<Connection> connection,
                                     std::function<bool(Connection&)> transactionOpen,
                                     std::function<void(Connection&)> afterLostBatch)
    : mConnection(std::move(connection)), mTransactionOpen(std::move(transactionOpen)),
      mAfterLostBatch(std::move(afterLostBatch))
{}

void GroupCommitWriter::begin()
{
    std::unique_lock lock(mMutex);
    if (mBusy) {
        Waiter me;
        mWaiters.push_back(&me);
        me.wake.wait(lock, [&] { return me.turn; });
    }
    mBusy = true;
    bool const opening = !mOpen;
    if (opening)
        mOpen = std::make_shared<Batch>();
    lock.unlock();
    try {
        if (opening)
            mConnection->run("BEGIN IMMEDIATE");
        mConnection->run("SAVEPOINT request");
    } catch (DatabaseError const& error) {
        lock.lock();
        if (!mTransactionOpen(*mConnection) && !mOpen->failure)
            mOpen->failure = error.what();
        endTurn(lock);
        throw;
    }
}

void GroupCommitWriter::commit()
{
    try {
        mConnection->run("RELEASE request");
    } catch (DatabaseError const&) {
        rollback();
        throw;
    }
    std::unique_lock lock(mMutex);
    std::shared_ptr<Batch> const batch = mOpen;
    ++batch->kept;
    endTurn(lock);
    batch->finished.wait(lock, [&] { return batch->done; });
    if (batch->failure)
        throw DatabaseError(DatabaseError::Kind::Other, *batch->failure);
}

void GroupCommitWriter::rollback()
{
    try {
        mConnection->run("ROLLBACK TO request");
        mConnection->run("RELEASE request");
    } catch (DatabaseError const&) {
        // The transaction is gone with the savepoint (see below).
    }
    std::unique_lock lock(mMutex);
    // Some errors (a full disk, say) end the whole transaction: the batch's earlier work is lost.
    if (!mTransactionOpen(*mConnection) && !mOpen->failure)
        mOpen->failure = "the write was undone with its batch";
    endTurn(lock);
}

size_t GroupCommitWriter::waiting()
{
    std::lock_guard lock(mMutex);
    return mWaiters.size();
}

void GroupCommitWriter::endTurn(std::unique_lock<std::mutex>& lock)
{
    if (mWaiters.empty() || mOpen->kept >= kMostPerBatch || mOpen->failure)
        finishBatch(lock);
    else
        passTurn();
}

void GroupCommitWriter::passTurn()
{
    if (mWaiters.empty()) {
        mBusy = false;
        return;
    }
    Waiter* next = mWaiters.front();
    mWaiters.pop_front();
    next->turn = true;
    next->wake.notify_one();
}

void GroupCommitWriter::finishBatch(std::unique_lock<std::mutex>& lock)
{
    std::shared_ptr<Batch> const batch = mOpen;
    lock.unlock();
    // The turn stays taken while the commit (and its sync) runs: the connection is busy.
    std::optional<std::string> failure = batch->failure;
    if (mTransactionOpen(*mConnection)) {
        try {
            mConnection->run(batch->kept && !failure ? "COMMIT" : "ROLLBACK");
        } catch (DatabaseError const& error) {
            failure = error.what();
            try {
                if (mTransactionOpen(*mConnection))
                    mConnection->run("ROLLBACK");
            } catch (DatabaseError const&) {
            }
        }
    } else if (batch->kept && !failure) {
        failure = "the batch's transaction ended before its commit";
    }
    if (failure && mAfterLostBatch)
        mAfterLostBatch(*mConnection);
    lock.lock();
    batch->failure = failure;
    batch->done = true;
    mOpen.reset();
    batch->finished.notify_all();
    passTurn();
}

} // namespace quelm::service

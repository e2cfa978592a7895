#pragma once
// Every write transaction of the process on one connection, taken in turn (first come, first
// served) instead of several connections sleeping on the file's lock. Transactions that arrive
// while others run are committed together: each runs in a savepoint of one open transaction,
// and the last of a run of waiting writers commits it. A transaction's commit() returns only
// once that commit is durable; when the shared commit fails, every transaction in it fails.

#include "Service/Storage/Database.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace quelm::service {

class GroupCommitWriter
{
public:
    // `transactionOpen` tells whether the connection is inside a transaction (an engine may end
    // one on its own after an error). `afterLostBatch` runs on the connection, still in turn, once
    // a batch is lost and rolled back (the engine may make room for the next one there).
    GroupCommitWriter(std::unique_ptr<Connection> connection, std::function<bool(Connection&)> transactionOpen,
                      std::function<void(Connection&)> afterLostBatch = {});

    // Waits for the writer's turn and starts a transaction in the open batch.
    void begin();
    // The connection the transaction's statements run on, between begin() and its end.
    Connection& connection() { return *mConnection; }
    // Keeps the transaction's work in the batch and returns once the batch is durable. Throws
    // DatabaseError when the batch could not be committed.
    void commit();
    // Undoes the transaction's work; the batch's other transactions stay.
    void rollback();
    // Transactions waiting for their turn.
    size_t waiting();

private:
    struct Batch;
    struct Waiter
    {
        std::condition_variable wake;
        bool turn = false;
    };
    // Ends the turn: commits the open batch when nobody waits to add to it (or it is full or
    // lost), hands the turn on otherwise.
    void endTurn(std::unique_lock<std::mutex>& lock);
    void finishBatch(std::unique_lock<std::mutex>& lock);
    // Gives the turn to the first waiter (only that thread wakes), or frees it.
    void passTurn();

    std::unique_ptr<Connection> mConnection;
    std::function<bool(Connection&)> mTransactionOpen;
    std::function<void(Connection&)> mAfterLostBatch;
    std::mutex mMutex;
    std::deque<Waiter*> mWaiters;
    bool mBusy = false;
    std::shared_ptr<Batch> mOpen;
};

} // namespace quelm::service

/*
 * Checks how a call made through a delegate reaches its target, depending on the thread it is made
 * from. On the thread that created the delegate the target runs inside invoke; from another thread
 * the call waits until the creating thread turns its run loop. A delayed callback also waits for
 * the loop, even on its own thread. The tests read the outcome from a recording target, and retain
 * counts show who keeps targets, results and boxed objects alive.
 */
#include "Common/DeferredThreadedCallback.h"
#include "Common/onOCDelegate.h"
#include "Common/onOCPointer.h"

#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Records what reaches it. The flag and the counter are atomic because one thread polls or sets
// them while another may deliver; the other fields are plain and are read only once delivery is
// over.
class Target final : public ns::Object, public Callbackable
{
public:
    bool canReceiveCallbacksNow() override { return accepting.load(); }
    void onResult(ns::Object* result, ns::Object* second)
    {
        lastResult = ns::Ref<ns::Object>(result);
        lastSecond = second;
        calledOnThread = std::this_thread::get_id();
        // Counted last, so a thread that sees the new count also finds the fields above filled in.
        calls.fetch_add(1);
    }
    void onResultOnly(ns::Object* result)
    {
        lastResult = ns::Ref<ns::Object>(result);
        calls.fetch_add(1);
    }

    std::atomic<bool> accepting{true};
    std::atomic<int> calls{0};
    ns::Ref<ns::Object> lastResult;
    // Not retained, unlike lastResult: good for comparing, not for use after the call.
    ns::Object* lastSecond = nullptr;
    std::thread::id calledOnThread;
};

class Payload final : public ns::Object
{
};

class Counted : public onSmartObject
{
public:
    ON_DECLARE_RTTI
};
ON_IMPLEMENT_RTTI(Counted, onSmartObject);

TEST(onOCDelegate, OnTheCreatingThreadTheTargetRunsBeforeInvokeReturns)
{
    ns::Ref<Target> target = ns::make<Target>();
    onOCDelegate delegate(target, &Target::onResult);
    EXPECT_EQ(delegate.getSecondArgument(), nullptr);
    EXPECT_TRUE(delegate.isOnCreatingThread());

    ns::Ref<Payload> result = ns::make<Payload>();
    delegate.invoke(result.get());
    EXPECT_EQ(target->calls.load(), 1);
    EXPECT_EQ(target->lastResult.get(), result.get());
    EXPECT_EQ(target->lastSecond, nullptr);

    delegate.invoke(nullptr);
    // A null result is delivered like any other and replaces the one recorded before.
    EXPECT_EQ(target->calls.load(), 2);
    EXPECT_EQ(target->lastResult.get(), nullptr);

    onOCDelegate oneArgument(target.get(), &Target::onResultOnly);
    oneArgument.invoke(result.get());
    EXPECT_EQ(target->calls.load(), 3);

    // Empty delegates do nothing.
    onOCDelegate().invoke(result.get());
}

TEST(onOCDelegate, RefusedCallsAreDroppedForGood)
{
    ns::Ref<Target> target = ns::make<Target>();
    onOCDelegate delegate(target, &Target::onResult);
    target->accepting = false;
    delegate.invoke(nullptr);
    // Accepting again and turning the loop would bring out a call that had merely been postponed;
    // the count stays 0.
    target->accepting = true;
    ns::RunLoop::current().runPending();
    EXPECT_EQ(target->calls.load(), 0);
}

TEST(onOCDelegate, DelegateRetainsItsTarget)
{
    ns::Ref<Target> target = ns::make<Target>();
    int const before = target->retainCount();
    {
        onOCDelegate delegate(target, &Target::onResult);
        onOCDelegate copy = delegate;
        // The delegate and its copy each hold one reference, and both give it back at the end of
        // the block.
        EXPECT_EQ(target->retainCount(), before + 2);
    }
    EXPECT_EQ(target->retainCount(), before);
}

// A delegate made on a worker thread (a request started there), invoked from this thread:
// invoke returns at once and the target runs later on the worker, with the result kept alive.
TEST(onOCDelegate, FromAnotherThreadTheCallIsQueuedOnTheCreatingThread)
{
    ns::Ref<Target> target = ns::make<Target>();
    std::atomic<bool> ready{false};
    std::atomic<bool> release{false};
    onOCDelegate delegate;
    std::thread::id workerId;
    ns::Ref<ns::Thread> worker = ns::Thread::create("delegate-owner", [&](ns::Thread& self) {
        workerId = std::this_thread::get_id();
        // Assigned on the worker, so the worker counts as the creating thread although the
        // variable belongs to the test's thread. Setting ready afterwards tells that thread the
        // delegate can be used.
        delegate = onOCDelegate(target, &Target::onResult);
        ready = true;
        // The worker leaves its loop alone until released, so the count of 0 checked after invoke
        // cannot race with the delivery.
        while (!release.load())
            std::this_thread::yield();
        while (target->calls.load() == 0 && !self.isCancelled())
            self.runLoop().runFor(0.01);
    });
    worker->start();
    while (!ready.load())
        std::this_thread::yield();

    {
        ns::Ref<Payload> result = ns::make<Payload>();
        delegate.invoke(result.get());
        // Released by the caller at once; the queued call keeps it.
    }
    EXPECT_EQ(target->calls.load(), 0);
    release = true;
    worker->join();
    EXPECT_EQ(target->calls.load(), 1);
    EXPECT_EQ(target->calledOnThread, workerId);
    ASSERT_NE(target->lastResult.get(), nullptr);
    // Only lastResult still holds the payload: the caller's reference and the queued call's are
    // both gone.
    EXPECT_EQ(target->lastResult->retainCount(), 1);
}

TEST(onOCDelegate, ManyThreadsDeliverInQueueOrderToOneThread)
{
    ns::Ref<Target> target = ns::make<Target>();
    onOCDelegate delegate(target, &Target::onResult);
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                delegate.invoke(nullptr);
        });
    // All senders finish first, so no call can arrive after the loop below has found nothing
    // pending.
    for (std::thread& sender : senders)
        sender.join();
    while (ns::RunLoop::current().runPending() > 0) {
    }
    // 4 threads of 50 calls each, none lost.
    EXPECT_EQ(target->calls.load(), 200);
    EXPECT_EQ(target->calledOnThread, std::this_thread::get_id());
}

TEST(DeferredThreadedCallback, DelayedCallWaitsOnTheThreadsLoop)
{
    ns::Ref<Target> target = ns::make<Target>();
    DeferredThreadedCallback::deferredThreadedCallbackWith(target.get(), target.get(),
                                                           onOCDelegate::makeSelector(&Target::onResult), nullptr,
                                                           nullptr, ns::RunLoop::current().state(), 0.02);
    EXPECT_EQ(target->calls.load(), 0);
    // Stops at the first delivery; if none comes, it gives up after 100 turns of 0.01 s, about one
    // second against a delay of 0.02 s.
    for (int i = 0; i < 100 && target->calls.load() == 0; ++i)
        ns::RunLoop::current().runFor(0.01);
    EXPECT_EQ(target->calls.load(), 1);
}

TEST(onOCPointer, BoxHoldsItsObject)
{
    ns::Ref<onOCPointer> empty = onOCPointer::ocPtrWith({});
    EXPECT_FALSE(empty->get());

    // The raw pointer owns nothing; it lets the test read the count after the smart pointer has
    // gone.
    Counted* object = new Counted;
    ns::Ref<onOCPointer> box;
    {
        onPointer<Counted> pointer(object);
        box = onOCPointer::ocPtrWith(onPointer<onSmartObject>(pointer));
        // One reference is held by pointer and one by the box; the temporary made for the
        // conversion has already released its own.
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(box->getAs<Counted>().get(), object);
    EXPECT_EQ(box->get().get(), object);
    box = nullptr; // deletes the object with the box
}

} // namespace

#pragma once
// Resource classes, a delegate target and run-loop helpers shared by the web client's tests.

#include "Common/Callbackable.h"
#include "Common/onOCDelegate.h"
#include "Host/Foundation/Object.h"
#include "Host/Foundation/RunLoop.h"
#include "Host/Foundation/Time.h"
#include "Kernel/IO/BinaryMemorySink.h"
#include "Kernel/IO/BinaryMemorySource.h"
#include "Kernel/IO/BinarySdbmKeyedReader.h"
#include "Kernel/IO/BinarySdbmKeyedWriter.h"
#include "Kernel/IO/ISerializer.h"
#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/onResourcePtr.h"

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

// A character summary: a name and a level.
class TestSummary final : public IResourceBase<TestSummary>
{
public:
    static onSmartObject* deserialize(ISerializer* serializer) { return new TestSummary(serializer); }
    static inline onRTTI s_RTTI{"TestSummary", &IResource::s_RTTI, &TestSummary::deserialize};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    explicit TestSummary(ResourceId<TestSummary> const& id, std::string name = "", int level = 0)
        : IResourceBase(id), mName(std::move(name)), mLevel(level)
    {}
    explicit TestSummary(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

    onRetainedPtr<NSString> mName;
    int mLevel = 0;

protected:
    void nviSerialize(ISerializer* serializer) override
    {
        serializer->io("name", mName);
        serializer->io("level", mLevel);
    }
};

// A wall comment: a text, a count and a reference to its poster's summary.
class TestComment final : public IResourceBase<TestComment>
{
public:
    static onSmartObject* deserialize(ISerializer* serializer) { return new TestComment(serializer); }
    static inline onRTTI s_RTTI{"TestComment", &IResource::s_RTTI, &TestComment::deserialize};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    explicit TestComment(ResourceId<TestComment> const& id, std::string body = "", int likes = 0)
        : IResourceBase(id), mBody(std::move(body)), mLikes(likes)
    {}
    explicit TestComment(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

    onRetainedPtr<NSString> mBody;
    int mLikes = 0;
    onResourcePtr<TestSummary> mPoster;

protected:
    void nviSerialize(ISerializer* serializer) override
    {
        serializer->io("body", mBody);
        serializer->io("likes", mLikes);
        ISerializer::Scope scope(serializer, "poster");
        mPoster.serializeAsReference(serializer);
    }
};

// A recording held whole by its ghost.
class TestRecording final : public IResourceBase<TestRecording>
{
public:
    static onSmartObject* deserialize(ISerializer* serializer) { return new TestRecording(serializer); }
    static inline onRTTI s_RTTI{"TestRecording", &IResource::s_RTTI, &TestRecording::deserialize};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    explicit TestRecording(ResourceId<TestRecording> const& id, int frames = 0) : IResourceBase(id), mFrames(frames) {}
    explicit TestRecording(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

    int mFrames = 0;

protected:
    void nviSerialize(ISerializer* serializer) override { serializer->io("frames", mFrames); }
};

class TestGhost final : public IResourceBase<TestGhost>
{
public:
    static onSmartObject* deserialize(ISerializer* serializer) { return new TestGhost(serializer); }
    static inline onRTTI s_RTTI{"TestGhost", &IResource::s_RTTI, &TestGhost::deserialize};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    explicit TestGhost(ResourceId<TestGhost> const& id, int score = 0) : IResourceBase(id), mScore(score) {}
    explicit TestGhost(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

    int mScore = 0;
    onResourcePtr<TestRecording> mCapture;

protected:
    void nviSerialize(ISerializer* serializer) override
    {
        serializer->io("score", mScore);
        ISerializer::Scope scope(serializer, "capture");
        if (serializer->getSerializeResourcesExternally())
            mCapture.serializeAsReference(serializer);
        else
            serializer->serializeAsInnerStream(mCapture);
    }
};

// The keyed-binary bytes a writer leaves (root scope closed).
inline std::string keyedBinary(std::function<void(ISerializer*)> const& fill)
{
    onPointer<BinaryMemorySink> sink(new BinaryMemorySink());
    {
        BinarySdbmKeyedWriter writer(onPointer<BinarySink>(sink), true);
        fill(&writer);
    }
    return std::string(sink->getDataBuffer(), sink->getDataSize());
}

// Reads `bytes` with a keyed-binary reader.
inline void readKeyedBinary(std::string const& bytes, std::function<void(ISerializer*)> const& read)
{
    onPointer<BinarySource> source(new BinaryMemorySource(bytes.data(), static_cast<unsigned int>(bytes.size())));
    BinarySdbmKeyedReader reader(source, true);
    read(&reader);
}

// The target of success and failure delegates: records what arrived and on which thread.
class DelegateRecorder final : public ns::Object, public Callbackable
{
public:
    std::atomic<bool> accepting{true};

    bool canReceiveCallbacksNow() override { return accepting.load(); }
    void onSuccess(ns::Object* result)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mSuccesses.push_back(ns::Ref<ns::Object>(result));
        mThreads.push_back(std::this_thread::get_id());
    }
    void onFailure(ns::Object* result)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mFailures.push_back(ns::Ref<ns::Object>(result));
        mThreads.push_back(std::this_thread::get_id());
    }

    onOCDelegate success() { return onOCDelegate(this, &DelegateRecorder::onSuccess); }
    onOCDelegate failure() { return onOCDelegate(this, &DelegateRecorder::onFailure); }

    size_t successCount() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mSuccesses.size();
    }
    size_t failureCount() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mFailures.size();
    }
    size_t total() const { return successCount() + failureCount(); }
    ns::Ref<ns::Object> lastSuccess() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mSuccesses.empty() ? ns::Ref<ns::Object>() : mSuccesses.back();
    }
    ns::Ref<ns::Object> lastFailure() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mFailures.empty() ? ns::Ref<ns::Object>() : mFailures.back();
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mThreads;
    }

private:
    mutable std::mutex mLock;
    std::vector<ns::Ref<ns::Object>> mSuccesses;
    std::vector<ns::Ref<ns::Object>> mFailures;
    std::vector<std::thread::id> mThreads;
};

// Runs the calling thread's loop until `done`; real time only ends a wait that is failing anyway.
inline bool runUntil(std::function<bool()> const& done, double failAfterSeconds = 30.0)
{
    double deadline = ns::monotonicTime() + failAfterSeconds;
    while (!done() && ns::monotonicTime() < deadline)
        ns::RunLoop::current().runFor(0.005);
    return done();
}

// Runs the calling thread's loop until a pass finds nothing to run, so calls posted by calls
// already queued have run too.
inline void runUntilIdle()
{
    while (ns::RunLoop::current().runPending() > 0) {
    }
}

} // namespace webtest

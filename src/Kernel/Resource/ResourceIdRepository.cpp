/*
 * Issues increasing numbers per resource class and commits them to a save file. The counters live
 * in a shared block owned jointly by the repository and the save file's target object, whose
 * callbacks run the same serialize code for loading and saving. The block's mutex guards both
 * issuing and serializing. Initialize must run before an id is issued, as it loads the earlier
 * counts and publishes the instance.
 */
#include "Kernel/Resource/ResourceIdRepository.h"

#include "Common/onRTTI.h"
#include "Config/ApplicationSaveFiles.h"
#include "Game/System/ISerializerWrapper.h"
#include "Game/System/TransactionalSaveFile.h"
#include "Kernel/IO/ISerializer.h"

#include <algorithm>

// The save file's target: runs the counters series in the direction the serializer decides.
class _ResourceIdRepositorySerialzation final : public ns::Object
{
public:
    explicit _ResourceIdRepositorySerialzation(std::shared_ptr<ResourceIdRepository::Counters> counters)
        : mCounters(std::move(counters))
    {}
    void _onLoadAccount(ns::Object* wrapper) { run(wrapper); }
    void _onSaveAccount(ns::Object* wrapper) { run(wrapper); }
    void _onFailedLoadingPreviousAccount(ns::Object*) {}

private:
    void run(ns::Object* wrapper)
    {
        // A wrapper of another kind, or one without a stream, leaves the counters as they are.
        auto* serializerWrapper = dynamic_cast<ISerializerWrapper*>(wrapper);
        if (serializerWrapper && serializerWrapper->stream())
            mCounters->serialize(serializerWrapper->stream());
    }

    std::shared_ptr<ResourceIdRepository::Counters> mCounters;
};

char const* const ResourceIdRepository::kSaveFileName = "QuelmResourceIdRepository.vyml";
ResourceIdRepository* ResourceIdRepository::s_UniqueInstance = nullptr;

// Reads the name hash at once, so `type` must not be null. The hash, unlike the pointer, still
// identifies the class after a restart.
ResourceIdRepository::TypeCounter::TypeCounter(onRTTI const* type) : type(type->GetNameHash()) {}

// Lets std::find search the counters directly by class; a null class matches nothing.
bool ResourceIdRepository::TypeCounter::operator==(onRTTI const* other) const
{
    return other && type == other->GetNameHash();
}

void ResourceIdRepository::TypeCounter::serialize(ISerializer* serializer)
{
    serializer->io("type_id", type);
    serializer->io("count", count);
}

void ResourceIdRepository::Counters::serialize(ISerializer* serializer)
{
    std::lock_guard<std::mutex> guard(lock);
    serializer->serialize("counters", "counter", counters);
}

ResourceIdRepository::ResourceIdRepository() : mCounters(std::make_shared<Counters>())
{
    ns::Ref<_ResourceIdRepositorySerialzation> target = ns::make<_ResourceIdRepositorySerialzation>(mCounters);
    mSaveFile = onPointer<TransactionalSaveFile>(new TransactionalSaveFile(
        onRetainedPtr<NSString>(kSaveFileName), target.get(), &_ResourceIdRepositorySerialzation::_onLoadAccount,
        &_ResourceIdRepositorySerialzation::_onSaveAccount,
        &_ResourceIdRepositorySerialzation::_onFailedLoadingPreviousAccount));
}

// Defined here, where TransactionalSaveFile is a complete type; the header only declares it.
ResourceIdRepository::~ResourceIdRepository() = default;

void ResourceIdRepository::Initialize()
{
    auto* fresh = new ResourceIdRepository();
    ApplicationSaveFiles::registerSaveFile(&fresh->mSaveFile);
    // Loaded before the instance is published, so no number can be issued through Instance() from
    // counters that still lack the saved values.
    fresh->mSaveFile->attemptLoad();
    if (s_UniqueInstance && s_UniqueInstance != fresh)
        Shutdown();
    s_UniqueInstance = fresh;
}

ResourceIdRepository* ResourceIdRepository::Instance() { return s_UniqueInstance; }

void ResourceIdRepository::Shutdown()
{
    delete s_UniqueInstance;
    s_UniqueInstance = nullptr;
}

unsigned int ResourceIdRepository::issueNumber(onRTTI const* type)
{
    unsigned int number = 0;
    {
        std::lock_guard<std::mutex> guard(mCounters->lock);
        auto& counters = mCounters->counters;
        auto it = std::find(counters.begin(), counters.end(), type);
        // A new counter starts at 0 and is raised before use, so its first number is 1; a loaded
        // count of 7 gives 8.
        if (it == counters.end())
            it = counters.insert(counters.end(), TypeCounter(type));
        number = ++it->count;
    }
    // Must stay outside the locked block: saving runs Counters::serialize, which takes the same
    // non-recursive mutex. The commit comes before the return, so the caller gets the number only
    // after the write was attempted.
    mSaveFile->writeAndCommit();
    return number;
}

std::vector<ResourceIdRepository::TypeCounter> ResourceIdRepository::getCounters() const
{
    std::lock_guard<std::mutex> guard(mCounters->lock);
    return mCounters->counters;
}

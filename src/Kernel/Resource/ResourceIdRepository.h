#pragma once
// Issuer of local ids: one counter per resource class (keyed by the class name's hash), numbers
// from 1, the counters file "QuelmResourceIdRepository.vyml" committed at every issue so that a
// number issued once is never issued again after a restart.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Kernel/Resource/IResourceId.h"

#include <memory>
#include <mutex>
#include <vector>

class ISerializer;
class TransactionalSaveFile;
class onRTTI;

class ResourceIdRepository
{
public:
    static char const* const kSaveFileName;

    struct TypeCounter
    {
        TypeCounter() = default;
        explicit TypeCounter(onRTTI const* type);
        bool operator==(onRTTI const* type) const;
        void serialize(ISerializer* serializer);

        onSdbmHashedString type;
        unsigned int count = 0;
    };

    // The counters as the save file sees them; outlives the repository so that a save after
    // Shutdown still writes every issued number.
    struct Counters
    {
        std::mutex lock;
        std::vector<TypeCounter> counters;
        void serialize(ISerializer* serializer);
    };

    static void Initialize();
    static ResourceIdRepository* Instance();
    static void Shutdown();
    ~ResourceIdRepository();

    template <typename T> static ResourceId<T> createLocalId()
    {
        return ResourceId<T>(Instance()->issueNumber(&T::s_RTTI), IResourceId::kLocal);
    }

    // Adds one to the class's counter (made when missing), commits the file, answers the number.
    unsigned int issueNumber(onRTTI const* type);
    std::vector<TypeCounter> getCounters() const;

private:
    ResourceIdRepository();

    std::shared_ptr<Counters> mCounters;
    onPointer<TransactionalSaveFile> mSaveFile;

    static ResourceIdRepository* s_UniqueInstance;
};

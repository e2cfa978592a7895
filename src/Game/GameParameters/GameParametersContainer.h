#pragma once
// The tuning records of the class powers under their hashed keys. A resource type, so a tuned
// set could be stored like any other resource; here it is only built in code at launch.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Game/GameParameters/GameParameters.h"
#include "Kernel/Resource/IResource.h"

#include <map>

class GameParametersContainer : public IResourceBase<GameParametersContainer>
{
public:
    ON_DECLARE_RTTI

    // A new local id, no records, version 1.
    GameParametersContainer();
    explicit GameParametersContainer(ISerializer* serializer);

    // The record under the key as that type, or empty. Looked up without inserting, so
    // lookups from the game thread never change the map.
    template <typename T> onPointer<T const> getParameters(onSdbmHashedString const& key) const
    {
        auto found = mParameters.find(key);
        if (found == mParameters.end() || !found->second)
            return onPointer<T const>();
        return onPointer<T const>(onPointer<IGameParameters const>(found->second.get()));
    }
    void addParameters(onSdbmHashedString const& key, onPointer<IGameParameters> parameters);

    std::size_t getNumParameters() const { return mParameters.size(); }
    int getVersionNumber() const { return mVersionNumber; }

protected:
    // "game_parameters_map" of "parameter_set" ("key", polymorphic "value"), then "version_number".
    void nviSerialize(ISerializer* serializer) override;

private:
    std::map<onSdbmHashedString, onPointer<IGameParameters>> mParameters;
    int mVersionNumber = 1;
};

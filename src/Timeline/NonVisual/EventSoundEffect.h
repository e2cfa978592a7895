#pragma once
// Plays a sound-effect asset when reached (loaded on the spot when it is not yet loaded).

#include "Timeline/ITimelineEvent.h"

#include <string>

class EventSoundEffect : public ITimelineEventInstantaneous
{
public:
    ON_DECLARE_RTTI

    explicit EventSoundEffect(char const* soundAssetName) : mSoundAssetName(soundAssetName ? soundAssetName : "") {}
    // Restored from a stream: reads "sound_asset".
    explicit EventSoundEffect(ISerializer* serializer);

    void serialize(ISerializer* serializer) override;

    std::string const& getSoundAssetName() const { return mSoundAssetName; }

protected:
    void nviOnActivated() override;

private:
    std::string mSoundAssetName;
};

#pragma once
// A named asset slot of the repository: the bundle file it loads from and, once loaded, the
// asset object. Containers are shared by the game, main and asset threads: their counts are
// atomic, and one load runs at a time (a use on another thread waits for it).

#include "Common/onSmartObject.h"

#include <string>
#include <typeindex>

class IAssetContainer : public onSmartObject
{
public:
    ~IAssetContainer() override = default;

    // Loads the asset on the calling thread (waiting for a load another thread runs).
    virtual void loadNowAndBlock() = 0;
    virtual bool isLoaded() const = 0;
    virtual std::string getFileName() const = 0;
    // Bytes held by the loaded asset; 0 when not loaded.
    virtual int getSize() const = 0;
    virtual void markUsed() = 0;
    // Seconds on the monotonic clock of the last use.
    virtual double getLastUsedTime() const = 0;
    // Test use: ages the slot.
    virtual void setLastUsedTime(double seconds) = 0;
    virtual void unload() = 0;
    // The asset class (Texture2D, SoundEffect or QuartzFont).
    virtual std::type_index getAssetType() const = 0;

    virtual std::string const& getAssetName() const = 0;
    // Points the slot at a file (the same or another) and empties it.
    virtual void replaceFileName(std::string const& fileName) = 0;
};

#pragma once
// One tappable place of a map zone: an image at a fixed top-left position of the 320 x 480 map,
// with a glow image beneath it whose brightness pulses while the location wants the player's
// attention. The location's rectangle is its position and the size of its normal image. The
// kinds decide what a tap does (open a screen, the main menu, the Tavern, another zone).
//
// Ticked, drawn and hit-tested on the game thread; activated there by a touch, or on the
// thread that asks the map for a location by name.

#include "Assets/Asset.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "GameComponent/FrameArea.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"

#include <atomic>

class ISerializer;
class MapZone;
template <typename T> class onPointer;

class IMapLocation : public onSmartObject
{
public:
    ON_DECLARE_RTTI

    IMapLocation(unsigned int index, onVector2 const& position, Asset<Texture2D> normal, Asset<Texture2D> glow,
                 onRetainedPtr<NSString> name);
    ~IMapLocation() override;

    // A location saves nothing of its own.
    virtual void serialize(ISerializer*) {}
    virtual void activate(onPointer<MapZone> zone) = 0;
    // Inside the rectangle of an enabled location: left and top edges in, right and bottom out.
    virtual bool respondsToPoint(onVector2 const& point);
    // Whether the zone records the location as its active one when it is activated.
    virtual bool shouldBeRestored() { return true; }
    // A screen of the zone was closed: bring what the location shows up to date.
    virtual void refreshStatus() = 0;
    virtual bool shouldGetPlayersAttention() const = 0;

    // Advances the attention glow by the frame time.
    void tick(float seconds);
    void setIsEnabled(bool enabled);
    bool isEnabled() const { return mEnabled; }
    // The name equals the given one as text; never for nil.
    bool isMapLocation(onRetainedPtr<NSString> const& name) const;
    onVector2 getCenterPoint() const;
    // Glow additively with its brightness at the glow level, then the image over it, both
    // centred on the location's centre.
    void render();
    // Where render() draws the glow (added to `area`, whole points with a point of margin for
    // the edges' pixels); nothing before the glow's and the image's sizes are known (the first
    // render).
    void addGlowArea(FrameArea& area) const;

    // True when ticking changes nothing the location draws: no glow and none coming.
    bool isStill() const;
    // How often a glowing location needs a frame: the glow moves one unit of brightness a
    // second, so a frame every 1/15 s steps it by a fifteenth of its range, which still reads
    // as a smooth pulse (each frame drawn is the one the display's rate would show then).
    static constexpr float kGlowFrameSeconds = 1.0f / 15.0f;

    unsigned int getIndex() const { return mIndex; }
    onVector2 const& getPosition() const { return mPosition; }
    float getGlowLevel() const { return mGlowLevel; }
    int getPulseDirection() const { return mPulseDirection; }
    onRetainedPtr<NSString> const& getName() const { return mName; }
    Asset<Texture2D> const& getNormalImage() const { return mNormal; }
    Asset<Texture2D> const& getGlowImage() const { return mGlow; }

private:
    // The normal image's size, loading it at once (game thread: it holds the GL context).
    onVector2 loadedSize();

    unsigned int mIndex;
    onVector2 mPosition;
    int mPulseDirection = 1;
    bool mEnabled = true;
    float mGlowLevel = 0.0f;
    Asset<Texture2D> mNormal;
    Asset<Texture2D> mGlow;
    onRetainedPtr<NSString> mName;
    // The image size once the game thread has loaded the image: another thread asking for the
    // centre reads it instead of loading a texture where no GL context is current.
    std::atomic<float> mKnownWidth{-1.0f};
    std::atomic<float> mKnownHeight{-1.0f};
    // The glow's size once render() has drawn it, and the part of it that adds light (game
    // thread).
    float mGlowWidth = -1.0f;
    float mGlowHeight = -1.0f;
    cg::Rect mGlowLit;
};

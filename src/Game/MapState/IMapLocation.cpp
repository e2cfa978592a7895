#include "Game/MapState/IMapLocation.h"

#include "Common/onPointer.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Graphics/Rendering/vygl.h"

#include <algorithm>

ON_IMPLEMENT_RTTI(IMapLocation, onSmartObject);

IMapLocation::IMapLocation(unsigned int index, onVector2 const& position, Asset<Texture2D> normal,
                           Asset<Texture2D> glow, onRetainedPtr<NSString> name)
    : mIndex(index), mPosition(position), mNormal(std::move(normal)), mGlow(std::move(glow)), mName(std::move(name))
{}

IMapLocation::~IMapLocation() = default;

onVector2 IMapLocation::loadedSize()
{
    ns::Ref<Texture2D> image = mNormal.get();
    if (!image)
        return {0.0f, 0.0f};
    cg::Size const size = image->contentSize();
    mKnownWidth.store(size.width);
    mKnownHeight.store(size.height);
    return {size.width, size.height};
}

bool IMapLocation::respondsToPoint(onVector2 const& point)
{
    if (!mEnabled)
        return false;
    onVector2 const size = loadedSize();
    return point.x >= mPosition.x && point.x < mPosition.x + size.x && point.y >= mPosition.y &&
           point.y < mPosition.y + size.y;
}

void IMapLocation::tick(float seconds)
{
    if (mGlowLevel <= 0.0f && !mEnabled)
        return;
    if (!shouldGetPlayersAttention())
        mPulseDirection = -1;
    mGlowLevel += float(mPulseDirection) * seconds;
    if (mPulseDirection == 1 && mGlowLevel >= 1.0f) {
        mGlowLevel = 1.0f;
        mPulseDirection = -1;
    } else if (mPulseDirection == -1 && mGlowLevel <= 0.0f) {
        mGlowLevel = 0.0f;
        mPulseDirection = 1;
    }
}

void IMapLocation::setIsEnabled(bool enabled)
{
    mEnabled = enabled;
    mPulseDirection = -1;
}

bool IMapLocation::isMapLocation(onRetainedPtr<NSString> const& name) const { return name && mName == name; }

onVector2 IMapLocation::getCenterPoint() const
{
    // Before the game thread has drawn or hit-tested the location its size is not known here;
    // the top-left corner stands for the centre then.
    float const width = std::max(0.0f, mKnownWidth.load());
    float const height = std::max(0.0f, mKnownHeight.load());
    return {mPosition.x + width / 2, mPosition.y + height / 2};
}

bool IMapLocation::isStill() const { return mGlowLevel <= 0.0f && (!mEnabled || !shouldGetPlayersAttention()); }

void IMapLocation::addGlowArea(FrameArea& area) const
{
    if (mGlowWidth < 0.0f || mKnownWidth.load() < 0.0f) {
        // Not drawn yet: where it goes is not known.
        area.add(FrameArea::whole());
        return;
    }
    onVector2 const centre = getCenterPoint();
    // Texture2D::drawAtPoint centres the picture's size on the point, a texel a point; only its
    // texels that add light change anything, and filtering spreads them by a texel more.
    float const left = centre.x - mGlowWidth / 2, top = centre.y - mGlowHeight / 2;
    if (mGlowLit.size.width <= 0 || mGlowLit.size.height <= 0)
        return;
    area.add(left + mGlowLit.origin.x, top + mGlowLit.origin.y, left + mGlowLit.origin.x + mGlowLit.size.width,
             top + mGlowLit.origin.y + mGlowLit.size.height, 2);
}

void IMapLocation::render()
{
    loadedSize();
    onVector2 const centre = getCenterPoint();
    cg::Point const point{centre.x, centre.y};
    if (mGlowLevel > 0.0f) {
        // g = LERP(0, 1, level): a level of 0 would add nothing, so it is not drawn at all.
        if (ns::Ref<Texture2D> glow = mGlow.get()) {
            cg::Size const size = glow->contentSize();
            mGlowWidth = size.width;
            mGlowHeight = size.height;
            mGlowLit = glow->nonZeroBounds();
            vyglBlendingSet(kVyglBlendingAdditive);
            vyglColor4f(mGlowLevel, mGlowLevel, mGlowLevel, 1.0f);
            glow->drawAtPoint(point);
        }
    }
    vyglColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    vyglBlendingSet(kVyglBlendingAlpha);
    if (ns::Ref<Texture2D> normal = mNormal.get())
        normal->drawAtPoint(point);
}

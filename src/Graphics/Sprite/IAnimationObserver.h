#pragma once

class AnimatedSprite;
class AnimationDescriptor;

// Told when a sprite's animation passes its last frame.
class IAnimationObserver
{
public:
    virtual ~IAnimationObserver() = default;
    virtual void onAnimationHasLooped(AnimatedSprite& sprite, AnimationDescriptor const& descriptor,
                                      void* userData) = 0;
};

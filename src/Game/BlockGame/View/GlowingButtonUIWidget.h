#pragma once
// The pause button: a button picture over a glow that swells and fades, a full cycle every
// 1.6 s. A plain part of the board view, held by value.

#include "Assets/Asset.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"

class GlowingButtonUIWidget
{
public:
    GlowingButtonUIWidget(onVector2 const& upperLeft, Asset<Texture2D> button, Asset<Texture2D> glow)
        : mUpperLeft(upperLeft), mButton(std::move(button)), mGlow(std::move(glow))
    {}

    onVector2 getUpperLeft() const { return mUpperLeft; }
    // The button picture's content size; (0, 0) without one.
    onVector2 getDimensions() const;
    void tick(float dt);
    void render(float alpha) const;
    float getGlowLevel() const { return mGlowLevel; }

private:
    onVector2 mUpperLeft;
    float mGlowDirection = 1.0f;
    float mGlowLevel = 0.0f;
    Asset<Texture2D> mButton;
    Asset<Texture2D> mGlow;
};

#pragma once
// HUD widgets: small components bound to one value key of the board data each; they hear
// every change of their value and answer it with an animation. The progress bar (experience
// and time bars) and the counter with an icon (score, resources, goals).

#include "Assets/Asset.h"
#include "Common/onRetainedPtr.h"
#include "Game/BlockGame/IBlockGameDataListener.h"
#include "GameComponent/ComponentContainer.h"
#include "GameComponent/IGameComponent.h"
#include "Graphics/OpenGL/Texture2D.h"
#include "Math/onVector2.h"

#include <string>

class UiGameHudWidget : public IGameComponent, public IBlockGameDataListener
{
public:
    static inline onRTTI s_RTTI{"UiGameHudWidget", &IGameComponent::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }
};

class ProgressBarUIWidget : public UiGameHudWidget
{
public:
    enum RevealMode { kRevealHorizontallyFromLeft = 0, kRevealVerticallyFromBottom = 1 };

    ProgressBarUIWidget(onVector2 const& position, RevealMode mode, Asset<Texture2D> fill, Asset<Texture2D> frame,
                        Asset<Texture2D> endCap, Asset<Texture2D> growth, float initialValue, float maximum);

    void setTargetValue(float value);
    void onValueChanged(onSdbmHashedString const& key, float oldValue, float newValue) override;
    void render() override { render(1.0f); }
    void render(float alpha);

    float getShownValue() const { return mShownValue; }
    float getTargetValue() const { return mTargetValue; }
    // Where the end cap sits for a fill fraction, relative to the bar's upper-left corner.
    onVector2 getEndCapPointAt(float fraction) const;
    std::size_t getGrowthEffectCount() const { return mGrowthEffects.getAllComponents().size(); }

protected:
    bool nviTick(float dt) override;

private:
    void createGrowthEffectPathed();
    onVector2 barSize() const;

    float mShownValue;
    float mTargetValue;
    float mLastGivenValue;
    float mDirection = 1.0f;
    onVector2 mPosition;
    Asset<Texture2D> mFill, mFrame, mEndCap, mGrowth;
    RevealMode mRevealMode;
    float mPulsePhase = 0.0f;
    float mPulseRate = 1.0f;
    float mMaximum;
    ComponentContainer mGrowthEffects;
};

class UiWidgetIconWithText : public UiGameHudWidget
{
public:
    enum TextAnchorSide { kTextAnchorRight = 0, kTextAnchorBelow = 1 };

    UiWidgetIconWithText(onRetainedPtr<NSString> caption, Asset<Texture2D> icon, Asset<Texture2D> frontPulse,
                         Asset<Texture2D> backPulse, onVector2 const& position, TextAnchorSide side,
                         onVector2 const& slideDirection, int fontId, onRetainedPtr<NSString> suffix);

    void render() override;
    void onValueChanged(onSdbmHashedString const& key, float oldValue, float newValue) override;
    onVector2 getIconSize() const;
    onVector2 getTextPositionWithOffset(onVector2 const& offset) const;
    float getValue() const { return mValue; }
    // The share of the new value that a change makes; 0 when there is no finite share.
    static float changeRatio(float oldValue, float newValue);
    // "+5" for a gain of 5, "-3" for a loss of 3.
    static std::string slidingTextFor(float oldValue, float newValue);
    std::size_t getFrontEffectCount() const { return mFrontEffects.getAllComponents().size(); }
    std::size_t getBackEffectCount() const { return mBackEffects.getAllComponents().size(); }

protected:
    bool nviTick(float dt) override;

private:
    onPointer<IGameComponent> createPulseEffect(Asset<Texture2D> texture, float ratio) const;
    onPointer<IGameComponent> createSlidingTextEffect(float oldValue, float newValue, float ratio) const;
    std::string numberText() const;

    ComponentContainer mBackEffects;
    ComponentContainer mFrontEffects;
    Asset<Texture2D> mIcon, mFrontPulse, mBackPulse;
    onRetainedPtr<NSString> mCaption;
    onVector2 mPosition;
    TextAnchorSide mSide;
    onVector2 mSlideDirection;
    int mFontId;
    onRetainedPtr<NSString> mSuffix;
    float mValue = 0.0f;
};

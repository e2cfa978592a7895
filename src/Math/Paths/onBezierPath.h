#pragma once
// A path of cubic Bezier curves, sampled by fraction of its length or walked at a speed.
// Curve lengths are measured once, when a curve is added (five chords).

#include "Common/onSmartObject.h"
#include "Math/onBezierCurve.h"
#include "Math/onVector2.h"

#include <cstddef>
#include <vector>

class onBezierPath : public onSmartObject
{
public:
    // Empty, not bouncing; only sampled (by fraction or end), never walked.
    onBezierPath() = default;
    // A walker: position (0, 0), forwards, curve 0, t = 0, step 0.5. A bouncing path needs at
    // least two curves.
    onBezierPath(float speed, float tolerance, bool bounce, std::size_t expectedCurves);

    // Appends the curve and its measured length; the first curve also sets the position to
    // its start point.
    void addComponent(onBezierCurve const& curve);
    [[nodiscard]] bool hasComponents() const { return !mPath.empty(); }
    [[nodiscard]] float getPhysicalLengthOfPath() const;
    [[nodiscard]] onVector2 getCurrentPosition() const { return mCurrentPosition; }
    // The end point of the last curve when the path has at least two curves, else (0, 0).
    [[nodiscard]] onVector2 getEndPos() const;
    // The point at fraction f of the measured length (f clamped to [0, 0.999999]).
    [[nodiscard]] onVector2 getPointAtPercentageOfPath(float fraction) const;
    // Moves the walker about speed * dt along the path (within dt * tolerance); ticks shorter
    // than onMath::EPSILON do nothing.
    void tick(float dt);

    [[nodiscard]] int getDirection() const { return mDirection; }
    [[nodiscard]] int getCurrentCurveIndex() const { return mCurrentCurve; }
    [[nodiscard]] float getCurrentT() const { return mCurrentT; }
    [[nodiscard]] std::size_t getNumberOfCurves() const { return mPath.size(); }

private:
    [[nodiscard]] float calcLengthOfCurve(std::size_t curveIndex) const;

    std::vector<onBezierCurve> mPath;
    std::vector<float> mCurveLengths;
    onVector2 mCurrentPosition;
    int mDirection = 1;
    int mCurrentCurve = 0;
    float mCurrentT = 0.0f;
    float mSpeed = 0.0f;
    float mStep = 0.5f;
    float mTolerance = 0.0f;
    bool mBounce = false;
};

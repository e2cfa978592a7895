/*
 * Builds a chain of cubic curves and offers two independent ways along it. Sampling by fraction
 * uses the lengths stored when curves are added and leaves the walker's state alone. Walking
 * searches for the step in t that moves the position by the wanted distance, and carries that step
 * over to the next tick. Both read the same curve list, so curves are added first; a tick on an
 * empty path does nothing.
 */
#include "Math/Paths/onBezierPath.h"

#include "Math/onMath.h"

#include <cassert>

namespace {

constexpr int cgMaxWalkTries = 100;
// Shrinking and growing are not exact inverses, so the search cannot swing between the same two
// steps: 0.5 shrinks to 0.245, which grows to 0.49, not back to 0.5.
constexpr float cgStepShrink = 0.49f;
constexpr float cgStepGrow = 2.0f;
// Just under 1, so that the wanted length normally stays below the total and the strict comparison
// in the curve search finds a curve.
constexpr float cgLastFraction = 0.999999f; // 0x3F7FFFEF
constexpr int cgLengthChords = 5;
constexpr int cgSampleChords = 10;

float distance(onVector2 const& a, onVector2 const& b) { return (a - b).Length(); }

} // namespace

onBezierPath::onBezierPath(float speed, float tolerance, bool bounce, std::size_t expectedCurves)
    : mSpeed(speed), mTolerance(tolerance), mBounce(bounce)
{
    mPath.reserve(expectedCurves);
    mCurveLengths.reserve(expectedCurves);
}

void onBezierPath::addComponent(onBezierCurve const& curve)
{
    mPath.push_back(curve);
    // The curve must already be in the list, because the measuring method reads it by index.
    mCurveLengths.push_back(calcLengthOfCurve(mPath.size() - 1));
    if (mPath.size() == 1)
        mCurrentPosition = curve.P0;
}

float onBezierPath::calcLengthOfCurve(std::size_t curveIndex) const
{
    assert(mPath.size() > curveIndex);
    onBezierCurve const& curve = mPath[curveIndex];
    float length = 0.0f;
    onVector2 previous = curve.pointAt(0.0f);
    for (int i = 1; i <= cgLengthChords; ++i) {
        onVector2 const point = curve.pointAt(static_cast<float>(i) / static_cast<float>(cgLengthChords));
        length += distance(point, previous);
        previous = point;
    }
    return length;
}

float onBezierPath::getPhysicalLengthOfPath() const
{
    float total = 0.0f;
    for (float length : mCurveLengths)
        total += length;
    return total;
}

onVector2 onBezierPath::getEndPos() const
{
    if (mPath.size() >= 2)
        return mPath.back().P3;
    return onVector2::ZERO;
}

onVector2 onBezierPath::getPointAtPercentageOfPath(float fraction) const
{
    assert(mPath.size() == mCurveLengths.size());
    float const clamped = onMath::PIN(fraction, 0.0f, cgLastFraction);
    // With curve lengths 10 and 30, fraction 0.5 wants 20: the first curve is passed, the second
    // holds the point, and 10 remains to be travelled on it.
    float const wanted = clamped * getPhysicalLengthOfPath();

    float before = 0.0f;
    std::size_t index = 0;
    for (; index < mCurveLengths.size(); ++index) {
        if (before + mCurveLengths[index] > wanted)
            break;
        before += mCurveLengths[index];
    }
    if (index == mCurveLengths.size())
        return getEndPos();

    float const remaining = wanted - before;
    onBezierCurve const& curve = mPath[index];
    onVector2 previous = curve.pointAt(0.0f);
    float travelled = 0.0f;
    // Every second point here is also a point of the five-chord measurement, so these ten chords
    // add up to at least the stored length. The loop therefore normally returns, and the return
    // after it catches rounding.
    for (int j = 1; j <= cgSampleChords; ++j) {
        onVector2 const point = curve.pointAt(static_cast<float>(j) / static_cast<float>(cgSampleChords));
        float const chord = distance(point, previous);
        if (remaining <= travelled + chord) {
            // A zero-length chord has no direction; its start is the answer.
            if (chord <= 0.0f)
                return previous;
            return previous + (point - previous).Normal() * (remaining - travelled);
        }
        travelled += chord;
        previous = point;
    }
    return curve.pointAt(1.0f);
}

void onBezierPath::tick(float dt)
{
    if (dt < onMath::EPSILON || mPath.empty())
        return;

    // At dt 0.1, speed 100 and tolerance 10 the target is 10 and the slack 1, so a move of 9 to 11
    // is accepted.
    float const target = dt * mSpeed;
    float const slack = dt * mTolerance;
    float const savedT = mCurrentT;
    int const savedCurve = mCurrentCurve;
    float const savedStep = mStep;
    int const lastCurve = static_cast<int>(mPath.size()) - 1;

    for (int attempt = 0; attempt < cgMaxWalkTries; ++attempt) {
        mCurrentT = mCurrentT + static_cast<float>(mDirection) * mStep;
        if (mCurrentT > 1.0f) {
            // The excess carries over to the neighbouring curve: t 1.1 becomes 0.1 there, and
            // below, t -0.2 becomes 0.8.
            mCurrentT -= 1.0f;
            mCurrentCurve += mDirection;
            if (mCurrentCurve > lastCurve) {
                if (mBounce) {
                    mCurrentCurve = lastCurve - 1;
                    mDirection = -1;
                } else {
                    mCurrentCurve = 0;
                }
            }
        }
        if (mCurrentT < 0.0f) {
            mCurrentT += 1.0f;
            mCurrentCurve += mDirection;
            if (mCurrentCurve < 0) {
                if (mBounce) {
                    mCurrentCurve = 1;
                    mDirection = 1;
                } else {
                    mCurrentCurve = lastCurve;
                }
            }
        }
        // A bouncing path of one curve would land outside the list; stay on the one curve.
        if (mCurrentCurve < 0 || mCurrentCurve > lastCurve)
            mCurrentCurve = mCurrentCurve < 0 ? 0 : lastCurve;

        onVector2 const point = mPath[static_cast<std::size_t>(mCurrentCurve)].pointAt(mCurrentT);
        // This is the straight distance from the last accepted position, not the length along the
        // curve.
        float const moved = point == mCurrentPosition ? 0.0f : distance(point, mCurrentPosition);
        if (moved > target + slack) {
            mStep *= cgStepShrink;
            // Each retry starts again from the saved t and curve, so rejected steps do not add up.
            mCurrentT = savedT;
            mCurrentCurve = savedCurve;
            continue;
        }
        if (moved < target - slack) {
            mStep *= cgStepGrow;
            mCurrentT = savedT;
            mCurrentCurve = savedCurve;
            continue;
        }
        mCurrentPosition = point;
        return;
    }
    // No step fitted. The search may have driven the step to an extreme, so the next tick starts
    // from the earlier one.
    mStep = savedStep;
}

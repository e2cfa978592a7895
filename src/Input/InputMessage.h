#pragma once
// One touch as seen when its event arrived: the view it belongs to, its location in that view
// and its tap count. Messages are made on the main thread and read on the game thread, so the
// view's height (what the landscape mapping needs) is captured with the touch instead of being
// read from the view later on another thread.

#include "Common/onRetainedPtr.h"
#include "Host/Foundation/Object.h"

#include <vector>

struct InputMessage
{
    InputMessage() = default;
    InputMessage(onRetainedPtr<ns::Object> view, float x, float y, unsigned int tapCount, float viewHeight)
        : mView(std::move(view)), mX(x), mY(y), mTapCount(tapCount), mViewHeight(viewHeight)
    {}

    onRetainedPtr<ns::Object> mView;
    float mX = 0.0f;
    float mY = 0.0f;
    unsigned int mTapCount = 0;
    // The height of the view's bounds when the touch arrived.
    float mViewHeight = 0.0f;
};

using InputMessageList = std::vector<InputMessage>;

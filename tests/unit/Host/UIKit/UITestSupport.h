#pragma once
// Shared fixture of the UI tests: the fixed-step animation clock from 0 and no key window
// or first responder left over from another test.

#include "Host/QuartzCore/AnimationEngine.h"
#include "Host/QuartzCore/Layer.h"
#include "Host/UIKit/Responder.h"
#include "Host/UIKit/Window.h"

#include <gtest/gtest.h>

namespace uitest {

class UITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ca::AnimationEngine::shared().reset();
        ca::AnimationEngine::shared().setFixedStep(true, 100);
        if (ui::Responder* first = ui::Responder::firstResponder())
            first->resignFirstResponder();
    }
    void TearDown() override
    {
        ca::AnimationEngine::shared().reset();
        ca::AnimationEngine::shared().setFixedStep(false);
    }
    // Advances the clock by `seconds` in 1/60 s frames, ticking the engine each frame.
    static void run(double seconds)
    {
        auto& engine = ca::AnimationEngine::shared();
        engine.tick();
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.advance(1.0 / 60);
            engine.tick();
        }
    }
};

} // namespace uitest

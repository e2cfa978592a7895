// A text effect's lifetime: it stays while its elapsed time is below its duration.

#include "Graphics/TextOverlay/TextEffectSimple.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEffectSimple, LeavesItsContainerWhenItsDurationIsReached)
{
    onPointer<TextEffectSimple> effect(new TextEffectSimple(1.0f, "12", 0, 0, 0, onColor::WHITE, onColor::WHITE, 1, 2,
                                                            onVector2(0, 0), onVector2(100, 40), 0));
    EXPECT_TRUE(effect->tick(0.5f));
    EXPECT_FALSE(effect->tick(0.5f));
}

} // namespace

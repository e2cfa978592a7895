#pragma once
// The loading panel a started game shows, got through as a player does: wait (in frames) until
// it is up and the asset thread has nothing left to load, then tap "Click to Continue" until it
// goes. The game starts on the frame after the tap, however long loading took.

#include "support/shell/ShellHarness.h"

#include "Assets/AssetRepository.h"
#include "Platform/LoadingPanel.h"

#include <gtest/gtest.h>

namespace quelm::test {

inline void throughLoadingPanel(ShellHarness& shell)
{
    ASSERT_TRUE(shell.frameUntil([] { return LoadingPanel::count() == 1; })) << "no loading panel";
    ASSERT_TRUE(shell.frameUntil(
        [] {
            return !AssetRepository::hasAssetsToLoad(kAssetPriorityHigh) &&
                   !AssetRepository::hasAssetsToLoad(kAssetPriorityLow);
        },
        60.0));
    shell.frameFor(1.5);
    for (int attempt = 0; attempt < 40 && LoadingPanel::count() != 0; ++attempt) {
        shell.tap(160, 240);
        if (LoadingPanel::count() != 0)
            shell.frameFor(0.25);
    }
    ASSERT_EQ(LoadingPanel::count(), 0u);
}

} // namespace quelm::test

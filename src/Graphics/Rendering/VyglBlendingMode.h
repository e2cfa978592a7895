#pragma once

// Blending of everything drawn after vyglBlendingSet; values outside 1 to 3 act as additive.
enum VyglBlendingMode {
    kVyglBlendingAdditive = 1,
    kVyglBlendingAlpha = 2,
    kVyglBlendingSubtractive = 3,
};

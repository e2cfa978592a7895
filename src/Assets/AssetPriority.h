#pragma once

// The two loading queues: all of priority 0 is loaded before any of priority 1.
enum AssetPriority {
    kAssetPriorityHigh = 0,
    kAssetPriorityLow = 1,
};

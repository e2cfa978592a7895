#pragma once
// Plays a named sound of the asset repository when it is registered; nothing otherwise (tests
// and headless runs without sounds).

void playBlockGameSound(char const* assetName);

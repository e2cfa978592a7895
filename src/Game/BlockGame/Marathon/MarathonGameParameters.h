#pragma once
// What the Mine's location screen hands the Mine's state factory, saved with the running game:
// the rising board's starting speed level, the board view's pause button and whether a top-out
// ends the game. Every field has a default, so a pack read from a save that lacks a key still
// builds a playable Mine.

#include "Kernel/ObjectFactory/ObjectFactory.h"

class MarathonGameParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI

    MarathonGameParameters() = default;
    MarathonGameParameters(unsigned int startingLevel, bool pauseButtonEnabled, bool canPlayerLose)
        : mStartingGamePerceivedLevel(startingLevel), mIsPauseButtonEnabled(pauseButtonEnabled),
          mCanPlayerLoseGame(canPlayerLose)
    {}

    // "is_pause_button_enabled", "can_player_lose_game", "starting_game_perceived_level", in
    // that order; a missing key leaves its field as it was.
    void serialize(ISerializer* serializer) override;

    unsigned int mStartingGamePerceivedLevel = 0;
    bool mIsPauseButtonEnabled = true;
    bool mCanPlayerLoseGame = true;
};

/*
 * Passes the Mine's three start settings through one routine, whose key names must stay stable for
 * existing saves to be read.
 */
#include "Game/BlockGame/Marathon/MarathonGameParameters.h"

#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(MarathonGameParameters, ObjectFactory::IParameters);

void MarathonGameParameters::serialize(ISerializer* serializer)
{
    serializer->io("is_pause_button_enabled", mIsPauseButtonEnabled);
    serializer->io("can_player_lose_game", mCanPlayerLoseGame);
    serializer->io("starting_game_perceived_level", mStartingGamePerceivedLevel);
}

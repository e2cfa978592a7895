/*
 * Carries the chosen magicbook's id through one keyed field, for saving and restoring alike.
 */
#include "Game/BlockGame/Alchemy/AlchemyStateParameters.h"

#include "Kernel/IO/ISerializer.h"

ON_IMPLEMENT_RTTI(AlchemyStateParameters, ObjectFactory::IParameters);

void AlchemyStateParameters::serialize(ISerializer* serializer)
{
    serializer->io("selected_magicbook", mSelectedMagicbook);
}

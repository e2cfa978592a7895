/*
 * Reads an arena ghost through a serializer: its counters and ratings, then its tools, recording,
 * owner and game statistics. The recording, the owner and the statistics each get a scope of their
 * own, so their keys stay apart from the ghost's. The owner is handled as a reference, while the
 * recording may also be embedded whole.
 */
#include "Game/Arena/Ghost/ArenaGhost.h"

#include "Game/Arena/CommunityReferences.h"
#include "Kernel/IO/ISerializer.h"
#include "Network/WireKeys/ArenaGhostWireKeys.h"

ON_IMPLEMENT_RTTI_DESERIALIZABLE(ArenaGhost, IResource);

ArenaGhost::ArenaGhost(ISerializer* serializer) : IResourceBase(serializer) { nviSerialize(serializer); }

void ArenaGhost::nviSerialize(ISerializer* serializer)
{
    serializer->io(ArenaGhostWireKeys::kActive, mActive);
    serializer->io(ArenaGhostWireKeys::kLosses, mLosses);
    serializer->io(ArenaGhostWireKeys::kWins, mWins);
    serializer->io(ArenaGhostWireKeys::kRanking, mRanking);
    serializer->io(ArenaGhostWireKeys::kRating, mRating);
    serializer->io(ArenaGhostWireKeys::kOffensiveRating, mOffensiveRating);
    serializer->io(ArenaGhostWireKeys::kScore, mScore);
    serializer->io(ArenaGhostWireKeys::kNumIronMeterAttacks, mIronMeterAttacks);
    serializer->io(ArenaGhostWireKeys::kDamageTowardsScore, mDamageTowardsScore);
    serializer->io(ArenaGhostWireKeys::kDamageTowardsMultiplier, mDamageTowardsMultiplier);
    serializer->io(ArenaGhostWireKeys::kCharacterName, mCharacterName);
    serializer->serialize(ArenaGhostWireKeys::kTools, ArenaGhostWireKeys::kToolElement, mToolBlocks);
    {
        // The inner braces close this scope before the owner is handled. The external setting is
        // tested first, so the memory lookup is skipped when references are wanted anyway.
        ISerializer::Scope capture(serializer, ArenaGhostWireKeys::kCapture, false);
        // Whole only where the recording is held (request bodies); a reference everywhere else,
        // and always a reference when there is no recording to exchange.
        if (serializer->getSerializeResourcesExternally() || !mRecording.getOrLoadFromInMemoryCache())
            mRecording.serializeAsReference(serializer);
        else
            serializer->serializeAsInnerStream(mRecording);
    }
    CommunityReferences::serializeReference(serializer, ArenaGhostWireKeys::kCharacter, mOwningCharacter);
    {
        // The statistics are a plain member, not a handle, so they are serialized in place and
        // need no null test.
        ISerializer::Scope stats(serializer, ArenaGhostWireKeys::kGameStats, false);
        mGameStats.serialize(serializer);
    }
}

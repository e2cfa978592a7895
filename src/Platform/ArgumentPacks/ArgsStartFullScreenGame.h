#pragma once
// A state start carried across the post to the main thread: the state id (the hash of the
// state's factory name), its parameters (one reference held) and the game mode.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Host/Foundation/Object.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ArgsStartFullScreenGame final : public ns::Object
{
public:
    ArgsStartFullScreenGame(onSdbmHashedString state, onPointer<ObjectFactory::IParameters> params, int gameMode)
        : mFunctionId(state), mParams(std::move(params)), mGameMode(gameMode)
    {}

    onSdbmHashedString functionId() const { return mFunctionId; }
    onPointer<ObjectFactory::IParameters> const& params() const { return mParams; }
    int gameMode() const { return mGameMode; }

private:
    onSdbmHashedString mFunctionId;
    onPointer<ObjectFactory::IParameters> mParams;
    int mGameMode;
};

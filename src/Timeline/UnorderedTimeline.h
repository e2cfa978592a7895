#pragma once
// A type record kept for stored data that may name it; the class has no behaviour and nothing
// creates one.

#include "GameComponent/IGameComponent.h"

class UnorderedTimeline : public IGameComponent
{
public:
    ON_DECLARE_RTTI
};

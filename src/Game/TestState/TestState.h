#pragma once
// The test state, a small state that exercises the engine: a parameter pack with one saved
// value, a model with saved keys and a timeline of 100,000 events, a touch controller, and a
// particle fountain that travels a closed Bezier loop. createTestState registers with the
// game-state factory as "createTestState"; no screen starts it (the command line can).

#include "Common/onPointer.h"
#include "Kernel/ObjectFactory/ObjectFactory.h"

class ComponentContainer;

class TestStateParameters : public ObjectFactory::IParameters
{
public:
    ON_DECLARE_RTTI

    void serialize(ISerializer* serializer) override;

    int custom_value = 0;
};

// Prints "Parameter Value: N"; a pack of another type counts as the defaults.
onPointer<ComponentContainer> createTestState(onPointer<ObjectFactory::IParameters> parameters);
OBJECT_FACTORY_DECLARE_REGISTRAR(createTestState);

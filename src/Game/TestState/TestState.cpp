/*
 * Builds the test state from its parameter pack: it prints the pack's one value, then puts a
 * model, a view and a controller into an inner container and returns the outer container that
 * holds it. The registrar at the end ties the function to its parameter type for the object
 * factory.
 */
#include "Game/TestState/TestState.h"

#include "Game/TestState/TestCharacterModel.h"
#include "Game/TestState/TestCharacterModelController.h"
#include "Game/TestState/TestCharacterView.h"
#include "GameComponent/ComponentContainer.h"
#include "Kernel/IO/ISerializer.h"

#include <cstdio>

ON_IMPLEMENT_RTTI(TestStateParameters, ObjectFactory::IParameters);

void TestStateParameters::serialize(ISerializer* serializer) { serializer->io("custom_value", custom_value); }

onPointer<ComponentContainer> createTestState(onPointer<ObjectFactory::IParameters> parameters)
{
    onPointer<TestStateParameters> pack(parameters);
    if (!pack)
        pack = onPointer<TestStateParameters>(new TestStateParameters);
    std::printf("Parameter Value: %d\n", pack->custom_value);
    // Puts the line out at once, even when stdout is a pipe or a file and so buffered in blocks.
    std::fflush(stdout);

    onPointer<ComponentContainer> state(new ComponentContainer);
    onPointer<ComponentContainer> inner(new ComponentContainer);
    inner->addComponent(onPointer<IGameComponent>(new TestCharacterModel));
    inner->addComponent(onPointer<IGameComponent>(new TestCharacterView));
    inner->addComponent(onPointer<IGameComponent>(new TestCharacterModelController));
    state->addComponent(onPointer<IGameComponent>(inner));
    return state;
}

OBJECT_FACTORY_IMPLEMENT_REGISTRAR(createTestState, TestStateParameters);

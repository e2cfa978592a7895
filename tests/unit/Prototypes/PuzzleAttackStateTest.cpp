// The puzzle-attack state as the factory builds it: registration, rosters, components.

#include "Game/PuzzleAttackState/PuzzleAttackState.h"
#include "Game/PuzzleAttackState/PuzzleAttackControllerInput.h"
#include "Game/PuzzleAttackState/PuzzleAttackModel.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBackdrop.h"
#include "Game/PuzzleAttackState/PuzzleAttackViewBoard.h"
#include "Game/TestState/TestState.h"
#include "GameComponent/ComponentContainer.h"

#include <gtest/gtest.h>

namespace {

// Checks that the puzzle-attack state can be found and built through the object factory. The first
// test looks up one hashed name and expects the registrar, the registered function and the empty
// parameter pack to agree on it. The second calls the creation function directly with two kinds of
// pack and expects the same component types from both.
TEST(PuzzleAttackState, RegistersUnderItsNameWithAnEmptyPack)
{
    onSdbmHashedString const id("createPuzzleAttackState");
    EXPECT_EQ(ObjectFactoryRegistrarcreatePuzzleAttackState::sAutoRegistrar, id);
    EXPECT_EQ(ObjectFactory::Instance().getFunctionByID(id), &createPuzzleAttackState);
    onPointer<ObjectFactory::IParameters> pack = ObjectFactory::Instance().getEmptyParametersByID(id);
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->GetRTTI(), &ObjectFactory::NoParameters::s_RTTI);
}

TEST(PuzzleAttackState, BuildsTheSameFourComponentsWhateverThePack)
{
    for (onPointer<ObjectFactory::IParameters> pack :
         {onPointer<ObjectFactory::IParameters>(new ObjectFactory::NoParameters),
          onPointer<ObjectFactory::IParameters>(new TestStateParameters)}) {
        onPointer<ComponentContainer> state = createPuzzleAttackState(pack);
        ASSERT_TRUE(state);
        IGameComponent::ComponentList const components = state->getAllComponents();
        ASSERT_EQ(components.size(), 4u);
        // Order is part of the check: the board comes before the backdrop and the model before the
        // input controller, so adding, dropping or swapping a component fails here.
        EXPECT_EQ(components[0]->GetRTTI(), &PuzzleAttackViewBoard::s_RTTI);
        EXPECT_EQ(components[1]->GetRTTI(), &PuzzleAttackViewBackdrop::s_RTTI);
        EXPECT_EQ(components[2]->GetRTTI(), &PuzzleAttackModel::s_RTTI);
        EXPECT_EQ(components[3]->GetRTTI(), &PuzzleAttackControllerInput::s_RTTI);
    }
}
} // namespace

#pragma once
// Registry of the game-state factory functions, keyed by the hash of the function's name.
// States register themselves while static initialisers run (OBJECT_FACTORY_REGISTRAR); the
// first registration of a name wins. Read-only once main() runs.

#include "Common/onPointer.h"
#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"

#include <map>

class ComponentContainer;
class ISerializer;

class ObjectFactory
{
public:
    // The serializable parameter pack handed to a state's factory function.
    class IParameters : public onSmartObject
    {
    public:
        ON_DECLARE_RTTI
        virtual void serialize(ISerializer* serializer) = 0;
    };

    // The empty pack.
    class NoParameters : public IParameters
    {
    public:
        ON_DECLARE_RTTI
        void serialize(ISerializer* serializer) override {}
    };

    using CreateFunction = onPointer<ComponentContainer> (*)(onPointer<IParameters>);
    using EmptyParametersFunction = onPointer<IParameters> (*)();

    struct FunctionDescriptor
    {
        CreateFunction create = nullptr;
        EmptyParametersFunction emptyParameters = nullptr;
    };

    // The state id of a game whose id has not been read yet ("__invalid_function").
    static constexpr onSdbmHashedString InvalidId{"__invalid_function"};

    static ObjectFactory& Instance();

    // Registers the pair under the hash of `name` unless that hash is taken; answers the hash.
    onSdbmHashedString registerFunction(CreateFunction create, EmptyParametersFunction emptyParameters,
                                        char const* name);
    // The create function, or null when the id is not registered.
    CreateFunction getFunctionByID(onSdbmHashedString id) const;
    // A new default pack of the state's parameter class, or empty when the id is not registered.
    onPointer<IParameters> getEmptyParametersByID(onSdbmHashedString id) const;

private:
    ObjectFactory() = default;

    std::map<onSdbmHashedString, FunctionDescriptor> mFunctions;
};

// In a header: declares ObjectFactoryRegistrar<function>, whose sAutoRegistrar is the state id
// that other code passes to start the state.
#define OBJECT_FACTORY_DECLARE_REGISTRAR(FunctionName)                                                                 \
    class ObjectFactoryRegistrar##FunctionName                                                                         \
    {                                                                                                                  \
    public:                                                                                                            \
        static onSdbmHashedString sAutoRegistrar;                                                                      \
        static onPointer<ObjectFactory::IParameters> getEmptyParameters();                                             \
    }

// In the state's source file: registers the function with its parameter class.
#define OBJECT_FACTORY_IMPLEMENT_REGISTRAR(FunctionName, ParametersClass)                                              \
    onPointer<ObjectFactory::IParameters> ObjectFactoryRegistrar##FunctionName::getEmptyParameters()                   \
    {                                                                                                                  \
        return onPointer<ObjectFactory::IParameters>(new ParametersClass);                                             \
    }                                                                                                                  \
    onSdbmHashedString ObjectFactoryRegistrar##FunctionName::sAutoRegistrar =                                          \
        ObjectFactory::Instance().registerFunction(                                                                    \
            &FunctionName, &ObjectFactoryRegistrar##FunctionName::getEmptyParameters, #FunctionName)

/*
 * Pairs each factory function with the builder of its empty parameter pack, under the hash of the
 * function's name; both lookups expect the id that registration returned.
 */
#include "Kernel/ObjectFactory/ObjectFactory.h"

#include "GameComponent/ComponentContainer.h"

ON_IMPLEMENT_RTTI(ObjectFactory::IParameters, onSmartObject);
ON_IMPLEMENT_RTTI(ObjectFactory::NoParameters, ObjectFactory::IParameters);

ObjectFactory& ObjectFactory::Instance()
{
    // Built on first use, so registrars in any translation unit find it.
    static ObjectFactory sInstance;
    return sInstance;
}

onSdbmHashedString ObjectFactory::registerFunction(CreateFunction create, EmptyParametersFunction emptyParameters,
                                                   char const* name)
{
    onSdbmHashedString const id(name);
    // try_emplace leaves an existing entry untouched, so a repeated name changes nothing, yet its
    // caller still gets the shared id.
    mFunctions.try_emplace(id, FunctionDescriptor{create, emptyParameters});
    return id;
}

ObjectFactory::CreateFunction ObjectFactory::getFunctionByID(onSdbmHashedString id) const
{
    auto const found = mFunctions.find(id);
    return found == mFunctions.end() ? nullptr : found->second.create;
}

onPointer<ObjectFactory::IParameters> ObjectFactory::getEmptyParametersByID(onSdbmHashedString id) const
{
    auto const found = mFunctions.find(id);
    // A pair registered without an emptyParameters function answers empty too, though
    // getFunctionByID still finds its create.
    if (found == mFunctions.end() || !found->second.emptyParameters)
        return {};
    return found->second.emptyParameters();
}

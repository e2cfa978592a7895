#pragma once
// Base of the caller data a pending HTTP request carries back to its observer. An observer uses
// the data only after an is-a test against its own class's type record.

#include "Common/onSmartObject.h"

class IHttpRequestUserData : public onSmartObject
{
public:
    ON_DECLARE_RTTI
};

#pragma once
// Hook that disposes of an object whose last reference went. The system makes every pointer
// without one; it exists as the second field of onPointer and the argument of Release.

class onSmartObject;

class onDeleter
{
public:
    virtual ~onDeleter() = default;
    virtual void dispose(onSmartObject const* object) = 0;
};

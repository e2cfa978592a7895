#pragma once
// A target and a selector that takes one object: the action of a URL host.

#include "Host/Foundation/Object.h"

#include <functional>
#include <string>

class OCDelegate final : public ns::Object
{
public:
    using Selector = std::function<void(ns::Object* target, ns::Object* argument)>;

    // delegateFor:withSelector: (the target is retained).
    static ns::Ref<OCDelegate> delegateFor(ns::Object* target, Selector selector);

    void dispatchWithObject(ns::Object* object);

private:
    OCDelegate(ns::Object* target, Selector selector) : mTarget(target), mSelector(std::move(selector)) {}

    ns::Ref<ns::Object> mTarget;
    Selector mSelector;
};

// The query text of a URL, as a URL action receives it (untrusted: any page can open a URL).
class URLQuery final : public ns::Object
{
public:
    explicit URLQuery(std::string text) : mText(std::move(text)) {}
    std::string const& text() const { return mText; }

private:
    std::string mText;
};

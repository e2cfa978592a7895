// Actions for URLs that open the application, looked up by the URL's host. Nothing registers
// one, so every URL is refused; an action receives the query text as given and must check it.

#include "Platform/MainApplication.h"

#include "Host/URLLoading/URL.h"
#include "Platform/OCDelegate.h"

void MainApplication::registerUrlAction(std::string const& host, ns::Object* target,
                                        std::function<void(ns::Object*, ns::Object*)> selector)
{
    mUrlActions[host] = OCDelegate::delegateFor(target, std::move(selector));
}

bool MainApplication::handleOpenURL(ui::Application&, std::string const& url) { return handleOpenURL(url); }

bool MainApplication::handleOpenURL(std::string const& url)
{
    std::optional<ns::URL> parsed = ns::URL::parse(url);
    if (!parsed)
        return false;
    auto action = mUrlActions.find(parsed->host());
    if (action == mUrlActions.end())
        return false;
    ns::Ref<OCDelegate> delegate = action->second;
    if (parsed->query().empty()) {
        delegate->dispatchWithObject(nullptr);
    } else {
        ns::Ref<URLQuery> query = ns::make<URLQuery>(parsed->query());
        delegate->dispatchWithObject(query.get());
    }
    return true;
}

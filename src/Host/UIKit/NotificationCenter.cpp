#include "Host/UIKit/NotificationCenter.h"

#include <algorithm>
#include <memory>

namespace ui {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: observers leave it from their destructors, and some of those run during the
    // program's exit (calls still queued on a loop when its statics are torn down).
    static NotificationCenter* const center = new NotificationCenter;
    return *center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Handler handler, const void* object)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({observer, name, object, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.observer == observer && e.name == name; });
}

void NotificationCenter::post(const Notification& notification)
{
    std::vector<std::pair<const void*, std::shared_ptr<Handler>>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& e : m_entries)
            if ((e.name.empty() || e.name == notification.name) && (!e.object || e.object == notification.object))
                targets.emplace_back(e.observer, e.handler);
    }
    for (auto& target : targets) {
        const std::shared_ptr<Handler>& handler = target.second;
        // An observer removed by an earlier handler of this notice is not called.
        bool still = false;
        {
            std::lock_guard lock(m_mutex);
            still =
                std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.handler == handler; });
        }
        if (still)
            (*handler)(notification);
    }
}

void NotificationCenter::post(const std::string& name, const void* object, std::map<std::string, std::any> userInfo)
{
    post(Notification{name, object, std::move(userInfo)});
}

} // namespace ui

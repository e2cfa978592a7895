#pragma once
// Notices by name to registered observers, delivered on the posting thread in registration
// order (the keyboard and device-orientation notices are posted on the main thread).
// Observers are keys, not owned: remove them before they go.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
// A ui::Rect: the keyboard's bounds.
inline constexpr const char* kKeyboardBoundsUserInfoKey = "UIKeyboardBoundsUserInfoKey";
inline constexpr const char* kDeviceOrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
// Posted on the main thread once the application's delegate heard that it became active (at
// launch, and when the window regains the focus): screens look again at what may have changed
// while the player was elsewhere.
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";

struct Notification
{
    std::string name;
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `name` empty: every notice; `object` null: from any sender.
    void addObserver(const void* observer, const std::string& name, Handler handler, const void* object = nullptr);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name);
    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});

private:
    struct Entry
    {
        const void* observer;
        std::string name;
        const void* object;
        std::shared_ptr<Handler> handler;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

} // namespace ui

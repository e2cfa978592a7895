#pragma once
// The device: its model name and its orientation. On the desktop the orientation is turned
// with the arrow keys (see the README); each change posts
// kDeviceOrientationDidChangeNotification.

#include <string>

namespace ui {

// The platform's orientation codes.
enum class DeviceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    FaceUp = 5,
    FaceDown = 6,
};

class Device
{
public:
    static Device& currentDevice();

    std::string model() const { return "Quelm Desktop"; }
    std::string systemName() const { return "Linux"; }
    DeviceOrientation orientation() const { return m_orientation; }
    void beginGeneratingDeviceOrientationNotifications() {}
    void endGeneratingDeviceOrientationNotifications() {}

    // Host use: sets the orientation and posts the change (main thread).
    void setOrientation(DeviceOrientation orientation);

private:
    DeviceOrientation m_orientation = DeviceOrientation::Portrait;
};

} // namespace ui

/*
 * Keeps the one device object and announces real orientation changes; the new value is stored
 * first, so observers already read it.
 */
#include "Host/UIKit/Device.h"

#include "Host/UIKit/NotificationCenter.h"

namespace ui {

Device& Device::currentDevice()
{
    static Device device;
    return device;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification, this);
}

} // namespace ui

#pragma once
// The look of one skinned button: its image, its highlighted image and its size.

#include "Host/UIKit/Geometry.h"

#include <string>

struct UIButtonDescriptor
{
    std::string imageName;
    std::string highlightedImageName;
    ui::Size size;
};

#pragma once
// An image view that remembers the name of its image.

#include "Host/UIKit/ImageView.h"

#include <string>

class UIArchivableImageView : public ui::ImageView
{
public:
    explicit UIArchivableImageView(std::string const& imageName)
        : ui::ImageView(ui::Image::imageNamed(imageName)), mImageName(imageName)
    {}
    std::string const& imageName() const { return mImageName; }

private:
    std::string mImageName;
};

#pragma once
// A platform table cell of the skills pages: the caption "Gestures" and up to three gesture
// icons from the right edge leftwards, on the menu table's tiled middle. Its selection shows
// only the clear selected background.

#include "Host/UIKit/TableViewCell.h"

#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class SkillsGesturesCell final : public ui::TableViewCell
{
public:
    SkillsGesturesCell(ui::Rect const& frame, std::string reuseIdentifier);

    // setGesturesOne:, setGesturesOne:gestureTwo:, setGesturesOne:gestureTwo:gestureThree: (image
    // names); icons not named keep their images.
    void setGestures(std::string const& one);
    void setGestures(std::string const& one, std::string const& two);
    void setGestures(std::string const& one, std::string const& two, std::string const& three);

    void setSelected(bool selected, bool animated) override;

    ui::Label* gestureLabel() const { return mGestureLabel; }
    ui::ImageView* gestureOne() const { return mGestureOne; }
    ui::ImageView* gestureTwo() const { return mGestureTwo; }
    ui::ImageView* gestureThree() const { return mGestureThree; }

private:
    ui::Label* mGestureLabel;
    ui::ImageView* mGestureOne;
    ui::ImageView* mGestureTwo;
    ui::ImageView* mGestureThree;
};

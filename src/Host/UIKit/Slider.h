#pragma once
// A slider: a value between a minimum and a maximum, set by dragging along the track; sends
// value-changed while dragging (continuous) or when let go.

#include "Host/UIKit/Control.h"

namespace ui {

class Slider : public Control
{
public:
    explicit Slider(const Rect& frame = {});

    float value() const { return m_value; }
    void setValue(float value);
    void setValue(float value, bool animated) { setValue(value); }
    float minimumValue() const { return m_min; }
    void setMinimumValue(float v);
    float maximumValue() const { return m_max; }
    void setMaximumValue(float v);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool on) { m_continuous = on; }

    void drawRect(cg::Context& context, const Rect& rect) override;

protected:
    bool beginTracking(Touch& touch) override;
    bool continueTracking(Touch& touch) override;
    void endTracking(Touch* touch) override;

private:
    void track(Touch& touch);
    float m_value = 0;
    float m_min = 0;
    float m_max = 1;
    bool m_continuous = true;
    bool m_changed = false;
};

} // namespace ui

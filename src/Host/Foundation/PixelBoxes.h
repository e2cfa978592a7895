#pragma once
// Rectangles of whole pixels, and a short list of them that never overlap: the parts of a
// picture drawn again. Boxes that overlap or touch are merged into their bounding box, and past
// kMaxBoxes the list becomes the bounding box of all (a handful of separate parts is what
// pays: each costs a pass of its own).

#include <algorithm>
#include <vector>

namespace ns {

struct PixelBox
{
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    // Overlapping or sharing an edge.
    bool meets(const PixelBox& o) const { return x <= o.right() && o.x <= right() && y <= o.bottom() && o.y <= bottom(); }
    PixelBox united(const PixelBox& o) const
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty())
            return o;
        const int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    PixelBox intersected(const PixelBox& o) const
    {
        const int l = std::max(x, o.x), t = std::max(y, o.y);
        const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? PixelBox{l, t, r - l, b - t} : PixelBox{};
    }
    bool operator==(const PixelBox&) const = default;
};

class PixelBoxes
{
public:
    static constexpr size_t kMaxBoxes = 6;

    const std::vector<PixelBox>& boxes() const { return m_boxes; }
    bool isEmpty() const { return m_boxes.empty(); }
    void clear() { m_boxes.clear(); }
    PixelBox bounds() const
    {
        PixelBox all;
        for (const PixelBox& b : m_boxes)
            all = all.united(b);
        return all;
    }
    size_t pixelCount() const
    {
        size_t n = 0;
        for (const PixelBox& b : m_boxes)
            n += size_t(b.width) * size_t(b.height);
        return n;
    }

    void add(PixelBox box)
    {
        if (box.isEmpty())
            return;
        // A box that meets others swallows them; the grown box may meet more.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < m_boxes.size(); ++i)
                if (m_boxes[i].meets(box)) {
                    box = box.united(m_boxes[i]);
                    m_boxes.erase(m_boxes.begin() + std::ptrdiff_t(i));
                    merged = true;
                    break;
                }
        }
        m_boxes.push_back(box);
        if (m_boxes.size() > kMaxBoxes) {
            const PixelBox all = bounds();
            m_boxes.assign(1, all);
        }
    }
    void add(const PixelBoxes& other)
    {
        for (const PixelBox& b : other.m_boxes)
            add(b);
    }
    // Each box cut to `limit` (empty ones dropped).
    PixelBoxes clippedTo(const PixelBox& limit) const
    {
        PixelBoxes out;
        for (const PixelBox& b : m_boxes)
            out.add(b.intersected(limit));
        return out;
    }

private:
    std::vector<PixelBox> m_boxes;
};

} // namespace ns

/*
 * Takes frames read from GL bottom row first, keeps the latest one top row first as 0xAARRGGBB
 * words, and records which pixels changed. Whole frames go through storeBands and partial ones
 * through storeParts, which needs a stored frame of the same size. Both work under m_mutex: they
 * read a band into scratch memory, convert rows where needed, compare them with the stored rows
 * and copy the ones that differ. countFrame then picks the callback while the lock is still held.
 * Once it is released, announceFrame runs that callback and sleeps until the next refresh tick.
 */
#include "Host/EAGL/Layer.h"

#include "Host/Foundation/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

namespace eagl {

namespace {

// The first and last differing pixels of two rows that differ somewhere.
void differingSpan(const uint32_t* a, const uint32_t* b, int n, int& first, int& last)
{
    // Each loop stops while one pixel is left, so the span never becomes empty or leaves the row.
    // With n = 4 and differences at pixels 1 and 2 this gives first = 1 and last = 2, a width of
    // last - first + 1 = 2.
    first = 0;
    while (first < n - 1 && a[first] == b[first])
        ++first;
    last = n - 1;
    while (last > first && a[last] == b[last])
        --last;
}

} // namespace

Layer::Layer(int width, int height) : m_width(width), m_height(height) {}

ns::Ref<Layer> Layer::create(int width, int height) { return ns::Ref<Layer>::adopt(new Layer(width, height)); }

int Layer::width() const
{
    std::lock_guard lock(m_mutex);
    return m_width;
}

int Layer::height() const
{
    std::lock_guard lock(m_mutex);
    return m_height;
}

void Layer::setSize(int width, int height)
{
    std::lock_guard lock(m_mutex);
    // Changes only the size the layer reports. The stored frame keeps its own size until a present
    // arrives with another one.
    m_width = width;
    m_height = height;
}

void Layer::setDrawableProperties(bool retainedBacking, std::string colorFormat)
{
    m_retainedBacking = retainedBacking;
    m_colorFormat = std::move(colorFormat);
}

void Layer::setFrameInterval(double seconds)
{
    std::lock_guard lock(m_mutex);
    // Negative values and NaN fail the comparison and become 0, which switches pacing off.
    m_frameInterval = seconds > 0 ? seconds : 0;
}

double Layer::frameInterval() const
{
    std::lock_guard lock(m_mutex);
    return m_frameInterval;
}

void Layer::setPresentCallback(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    // A present that has already taken its copy in countFrame may still run the old callback after
    // this returns.
    m_callback = std::move(callback);
}

bool Layer::copyFrame(std::vector<uint8_t>& rgba, int& width, int& height) const
{
    std::lock_guard lock(m_mutex);
    if (m_frameCount == 0)
        return false;
    rgba.resize(m_frame.size() * 4);
    for (size_t i = 0; i < m_frame.size(); ++i) {
        const uint32_t p = m_frame[i];
        // Shifts pick the channels out of the word, so the output order does not depend on the
        // machine: 0x80112233 becomes the bytes 11 22 33 80.
        rgba[i * 4 + 0] = uint8_t(p >> 16);
        rgba[i * 4 + 1] = uint8_t(p >> 8);
        rgba[i * 4 + 2] = uint8_t(p);
        rgba[i * 4 + 3] = uint8_t(p >> 24);
    }
    width = m_frameWidth;
    height = m_frameHeight;
    return true;
}

bool Layer::readFrame(const std::function<void(const uint32_t* argb, int width, int height)>& read) const
{
    std::lock_guard lock(m_mutex);
    if (m_frameCount == 0)
        return false;
    // The mutex is not recursive, so `read` must not call the layer's locking methods. The pointer
    // is good only during the call, as a later present may overwrite or reallocate the frame.
    read(m_frame.data(), m_frameWidth, m_frameHeight);
    return true;
}

uint64_t Layer::frameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_frameCount;
}

uint64_t Layer::changedFrameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_changedFrameCount;
}

void Layer::useScratch(size_t bandBytes, size_t pixels)
{
    // Grown only: kept from frame to frame, so no present allocates (or clears) memory.
    if (m_band.size() < bandBytes)
        m_band.resize(bandBytes);
    if (m_pixels.size() < pixels)
        m_pixels.resize(pixels);
}

ns::PixelBoxes Layer::takeChangedBoxes(int& frameWidth, int& frameHeight)
{
    std::lock_guard lock(m_mutex);
    frameWidth = m_frameCount ? m_frameWidth : 0;
    frameHeight = m_frameCount ? m_frameHeight : 0;
    // Leaves an empty set behind, so each change is handed out once: a second consumer would miss
    // what the first one took. Size and boxes are taken under one lock and so belong to the same
    // frame.
    return std::exchange(m_changed, ns::PixelBoxes{});
}

void Layer::present(const uint8_t* bottomUpRGBA, int width, int height)
{
    const size_t row = size_t(width) * 4;
    presentBands(width, height, [&](int y, int rows, uint8_t* out) {
        std::memcpy(out, bottomUpRGBA + size_t(y) * row, size_t(rows) * row);
    });
}

void Layer::presentBands(int width, int height, const std::function<void(int y, int rows, uint8_t* out)>& read)
{
    storeBands(width, height, read, [](const uint8_t* drawn, uint32_t* out, int w) {
        for (int x = 0; x < w; ++x, drawn += 4)
            out[x] = uint32_t(drawn[3]) << 24 | uint32_t(drawn[0]) << 16 | uint32_t(drawn[1]) << 8 | uint32_t(drawn[2]);
    });
}

void Layer::presentBandsBGRA(int width, int height, const std::function<void(int y, int rows, uint8_t* out)>& read)
{
    static_assert(std::endian::native == std::endian::little, "BGRA bytes are 0xAARRGGBB words on this machine");
    storeBands(width, height, read, nullptr);
}

void Layer::storeBands(int width, int height, const std::function<void(int y, int rows, uint8_t* out)>& read,
                       const std::function<void(const uint8_t* row, uint32_t* out, int width)>& convert)
{
    // Declared outside the locked block so that it can be called after the lock is gone. The
    // callback may then use the layer's locking methods without deadlock.
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        const size_t row = size_t(width) * 4;
        // A new size (or the first frame) is all new: stored without comparing.
        const bool fresh = m_frameCount == 0 || width != m_frameWidth || height != m_frameHeight;
        bool changed = fresh;
        ns::PixelBox box;
        m_frame.resize(size_t(width) * size_t(height));
        useScratch(row * size_t(std::min(kBandRows, height)), convert ? size_t(width) : 0);
        for (int y = 0; y < height; y += kBandRows) {
            // The last band may be short: 100 rows are read as 48, 48 and 4.
            const int rows = std::min(kBandRows, height - y);
            read(y, rows, m_band.data());
            for (int r = 0; r < rows; ++r) {
                const uint8_t* drawn = &m_band[size_t(r) * row];
                const void* converted = drawn;
                if (convert) {
                    convert(drawn, m_pixels.data(), width);
                    converted = m_pixels.data();
                }
                // Turns a row counted from the bottom into one counted from the top: with height
                // 100, y = 48 and r = 2, row 50 is stored as row 49.
                const int storedRow = height - 1 - (y + r);
                uint32_t* stored = &m_frame[size_t(storedRow) * size_t(width)];
                if (!fresh) {
                    if (std::memcmp(stored, converted, row) == 0)
                        continue;
                    int first, last;
                    differingSpan(stored, static_cast<const uint32_t*>(converted), width, first, last);
                    box = box.united({first, storedRow, last - first + 1, 1});
                    changed = true;
                }
                std::memcpy(stored, converted, row);
            }
        }
        if (fresh) {
            // Boxes not yet taken may refer to the old frame size, and the whole-frame box covers
            // everything anyway.
            m_changed.clear();
            box = {0, 0, width, height};
        }
        m_changed.add(box);
        m_frameWidth = width;
        m_frameHeight = height;
        callback = countFrame(changed);
    }
    announceFrame(callback);
}

bool Layer::presentParts(int width, int height, const std::vector<ns::PixelBox>& parts, const PartReader& read)
{
    return storeParts(width, height, parts, read, [](const uint8_t* drawn, uint32_t* out, int w) {
        for (int x = 0; x < w; ++x, drawn += 4)
            out[x] = uint32_t(drawn[3]) << 24 | uint32_t(drawn[0]) << 16 | uint32_t(drawn[1]) << 8 | uint32_t(drawn[2]);
    });
}

bool Layer::presentPartsBGRA(int width, int height, const std::vector<ns::PixelBox>& parts, const PartReader& read)
{
    return storeParts(width, height, parts, read, nullptr);
}

bool Layer::storeParts(int width, int height, const std::vector<ns::PixelBox>& parts, const PartReader& read,
                       const std::function<void(const uint8_t* row, uint32_t* out, int width)>& convert)
{
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        // Refused before anything is read or counted, so the caller can still present the whole
        // frame instead.
        if (m_frameCount == 0 || width != m_frameWidth || height != m_frameHeight)
            return false;
        // All parts are checked before the first is stored, so a refusal never leaves the frame
        // half updated.
        for (const ns::PixelBox& part : parts)
            if (part.isEmpty() || part.x < 0 || part.y < 0 || part.right() > width || part.bottom() > height)
                return false;
        bool changed = false;
        for (const ns::PixelBox& part : parts) {
            const size_t row = size_t(part.width) * 4;
            // A part is read in one go where it fits a band's bytes of a whole row: a read has a
            // cost of its own besides its pixels.
            const int bandRows = std::min(part.height, std::max(kBandRows, kBandRows * width / part.width));
            // Narrow parts get taller bands: in a frame 480 wide, a part 100 wide may take 48 *
            // 480 / 100 = 230 rows at once, about the bytes of 48 full rows.
            useScratch(row * size_t(bandRows), convert ? size_t(part.width) : 0);
            ns::PixelBox box;
            for (int y = part.y; y < part.bottom(); y += bandRows) {
                const int rows = std::min(bandRows, part.bottom() - y);
                read(part, y, rows, m_band.data());
                for (int r = 0; r < rows; ++r) {
                    const uint8_t* drawn = &m_band[size_t(r) * row];
                    const void* converted = drawn;
                    if (convert) {
                        convert(drawn, m_pixels.data(), part.width);
                        converted = m_pixels.data();
                    }
                    const int storedRow = height - 1 - (y + r);
                    uint32_t* stored = &m_frame[size_t(storedRow) * size_t(width) + size_t(part.x)];
                    if (std::memcmp(stored, converted, row) == 0)
                        continue;
                    int first, last;
                    differingSpan(stored, static_cast<const uint32_t*>(converted), part.width, first, last);
                    box = box.united({part.x + first, storedRow, last - first + 1, 1});
                    std::memcpy(stored, converted, row);
                }
            }
            // Each part has its own box, so two small changes far apart are not joined here into
            // one large area.
            if (!box.isEmpty()) {
                m_changed.add(box);
                changed = true;
            }
        }
        callback = countFrame(changed);
    }
    announceFrame(callback);
    return true;
}

std::function<void()> Layer::countFrame(bool changed)
{
    ++m_frameCount;
    if (!changed)
        return {};
    ++m_changedFrameCount;
    // Returned as a copy, since m_callback may be replaced once the lock is released.
    return m_callback;
}

void Layer::announceFrame(const std::function<void()>& callback)
{
    if (callback)
        callback();
    // Unchanged frames wait too, so a thread redrawing a still picture is paced as well. Time
    // spent in the callback shortens the sleep.
    waitForRefresh();
}

void Layer::waitForRefresh()
{
    double tick;
    {
        std::lock_guard lock(m_mutex);
        const double interval = m_frameInterval;
        if (interval <= 0)
            return;
        const double now = ns::monotonicTime();
        if (m_lastTick == 0 || now - m_lastTick > 1.0) {
            tick = now + interval; // first frame, or after a long pause: a fresh schedule
        } else {
            // The next tick on the running schedule; ticks missed while drawing are skipped.
            tick = m_lastTick + interval;
            // Skips to the first tick after now while keeping the phase: with last tick 10.0,
            // interval 0.25 and now 10.6, floor(2.4) + 1 = 3 intervals give 10.75.
            if (tick <= now)
                tick = m_lastTick + (std::floor((now - m_lastTick) / interval) + 1) * interval;
        }
        // Stores the planned tick, not the time of waking, so late wake-ups do not add up to
        // drift.
        m_lastTick = tick;
    }
    // The sleep happens without the lock, so readers of the frame are not held up until the tick.
    const double wait = tick - ns::monotonicTime();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

} // namespace eagl

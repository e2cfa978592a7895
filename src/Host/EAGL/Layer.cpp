#include "Host/EAGL/Layer.h"

#include "Host/Foundation/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

namespace eagl {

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
    constexpr int kBandRows = 48;
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        const size_t row = size_t(width) * 4;
        bool changed = m_frameCount == 0 || width != m_frameWidth || height != m_frameHeight;
        m_frame.resize(size_t(width) * size_t(height));
        std::vector<uint8_t> band(row * size_t(std::min(kBandRows, height)));
        std::vector<uint32_t> pixels(convert ? size_t(width) : 0);
        for (int y = 0; y < height; y += kBandRows) {
            const int rows = std::min(kBandRows, height - y);
            read(y, rows, band.data());
            for (int r = 0; r < rows; ++r) {
                const uint8_t* drawn = &band[size_t(r) * row];
                const void* converted = drawn;
                if (convert) {
                    convert(drawn, pixels.data(), width);
                    converted = pixels.data();
                }
                uint32_t* stored = &m_frame[size_t(height - 1 - (y + r)) * size_t(width)];
                if (!changed && std::memcmp(stored, converted, row) == 0)
                    continue;
                changed = true;
                std::memcpy(stored, converted, row);
            }
        }
        m_frameWidth = width;
        m_frameHeight = height;
        ++m_frameCount;
        if (changed) {
            ++m_changedFrameCount;
            callback = m_callback;
        }
    }
    if (callback)
        callback();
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
            if (tick <= now)
                tick = m_lastTick + (std::floor((now - m_lastTick) / interval) + 1) * interval;
        }
        m_lastTick = tick;
    }
    const double wait = tick - ns::monotonicTime();
    if (wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

} // namespace eagl

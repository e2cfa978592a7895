#pragma once
// A ticker over the community test world for the strip, poller and Tavern tests: enabled, the
// service reachable, a local account, and news items held by the memory cache; and a renderer
// that records what the strip draws and measures every character as 8 points.

#include "unit/Community/CommunityTestSupport.h"

#include "Config/ApplicationSaveFiles.h"
#include "Game/Ticker/Ticker.h"
#include "Graphics/Rendering/IPlatformRenderer.h"
#include "Host/SystemConfiguration/Reachability.h"
#include "Kernel/Resource/ResourceCache.h"
#include "Network/Reachability/Reachability.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tickertest {

class TickerWorld
{
public:
    TickerWorld()
    {
        world.makeLocalAccount(onRetainedPtr<NSString>("Cy"));
        Reachability::Initialize();
        Reachability::networkReachabilityCallBack(sc::kReachabilityFlagsReachable);
        Ticker::Initialize();
        Ticker::Instance()->setEnabled(true);
    }
    ~TickerWorld()
    {
        Ticker::Shutdown();
        Reachability::Shutdown();
        ApplicationSaveFiles::clear();
    }
    TickerWorld(TickerWorld const&) = delete;
    TickerWorld& operator=(TickerWorld const&) = delete;

    // A news item in the memory cache (the one made before for the same id, as a reply's reader
    // finds it in the cache).
    onResourcePtr<NewsItem> newsItem(unsigned int id, float timestamp, std::string const& header,
                                     std::string const& body, char const* type = "comment_posted",
                                     std::string const& references = "")
    {
        if (auto known = made.find(id); known != made.end())
            return known->second;
        onPointer<NewsItem> item = communitytest::readXml<NewsItem>(
            "<tracked_activity><id>" + std::to_string(id) + "</id><timestamp>" + std::to_string(timestamp) +
                "</timestamp><header>" + header + "</header><body>" + body + "</body><tracked_activity_type>" + type +
                "</tracked_activity_type>" + references + "</tracked_activity>",
            "tracked_activity");
        ResourceCache::Instance()->unsafeCacheNakedPointer(onPointer<IResource>(item.get()));
        return made[id] = onResourcePtr<NewsItem>(item);
    }
    onPointer<TickerItem> tickerItem(unsigned int id, float timestamp, std::string const& header,
                                     std::string const& body, char const* type = "comment_posted")
    {
        return onPointer<TickerItem>(new TickerItemNewsItem(newsItem(id, timestamp, header, body, type)));
    }

    communitytest::CommunityWorld world;
    std::map<unsigned int, onResourcePtr<NewsItem>> made;
};

// Records the strip's drawing as text lines; strings measure 8 points a character, 12 high.
class RecordingRenderer final : public IPlatformRenderer
{
public:
    std::vector<std::string> ops;
    float pointsPerCharacter = 8;

    void pushMatrix() override { ops.push_back("push"); }
    void popMatrix() override { ops.push_back("pop"); }
    void loadIdentity() override {}
    void setCurrentColor(float r, float g, float b, float a) override { ops.push_back(format("color", r, g, b, a)); }
    void setCurrentTextureId(unsigned int texture) override { ops.push_back("texture " + std::to_string(texture)); }
    void setCurrentBlendingMode(VyglBlendingMode) override {}
    void setupTextureAsMask(unsigned int, float*) override {}
    void clearMaskTexture() override {}
    void applyRotation(float, float, float, float) override {}
    void applyScale(float, float, float) override {}
    void applyTranslation(float x, float y, float z) override { ops.push_back(format("translate", x, y, z)); }
    void renderQuad(float*, float*, unsigned char*) override {}
    void renderPoints(float*, float*, float*, unsigned char, unsigned int) override {}
    void renderRect(float x, float y, float width, float height) override
    {
        ops.push_back(format("rect", x, y, width, height));
    }
    void renderString(char const* text) override { ops.push_back(std::string("string ") + text); }
    onVector2 getStringSizeWithActiveFont(char const* text) override
    {
        return onVector2(pointsPerCharacter * float(std::string(text).size()), 12);
    }

private:
    static std::string format(char const* name, float a, float b, float c, float d = -1)
    {
        char line[128];
        if (d == -1)
            std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f", name, a, b, c);
        else
            std::snprintf(line, sizeof line, "%s %.2f %.2f %.2f %.2f", name, a, b, c, d);
        return line;
    }
};

} // namespace tickertest

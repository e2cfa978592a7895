#include "GameComponent/ComponentContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what happens to every probe in one shared log.
struct Log
{
    std::vector<std::string> lines;
};

class Probe : public IGameComponent
{
public:
    ON_DECLARE_RTTI
    Probe(Log& log, std::string name) : mLog(log), mName(std::move(name)) {}
    ~Probe() override { mLog.lines.push_back("~" + mName); }
    void render() override { mLog.lines.push_back("render " + mName); }

    bool keepTicking = true;
    bool still = false;
    // A slow change's frame spacing while not still; 0 (every frame) by default.
    float slowChange = 0.0f;
    onPointer<IGameComponent> addOnTick;
    bool isStill() const override { return still; }
    float secondsBetweenFrames() const override { return still ? kNoFrameNeeded : slowChange; }

protected:
    bool nviTick(float) override
    {
        mLog.lines.push_back("tick " + mName);
        if (addOnTick)
            addSiblingComponent(std::exchange(addOnTick, {}));
        return keepTicking;
    }
    void initializeWithComponents() override { mLog.lines.push_back("init " + mName); }

private:
    Log& mLog;
    std::string mName;
};
ON_IMPLEMENT_RTTI(Probe, IGameComponent);

class DerivedProbe : public Probe
{
public:
    ON_DECLARE_RTTI
    using Probe::Probe;
};
ON_IMPLEMENT_RTTI(DerivedProbe, Probe);

class SubContainer : public ComponentContainer
{
public:
    ON_DECLARE_RTTI
};
ON_IMPLEMENT_RTTI(SubContainer, ComponentContainer);

TEST(ComponentContainer, AddedDuringTickJoinsAfterThePass)
{
    Log log;
    onPointer<ComponentContainer> root(new ComponentContainer);
    onPointer<Probe> a(new Probe(log, "a"));
    onPointer<Probe> late(new Probe(log, "late"));
    a->addOnTick = late;
    root->addComponent(a);
    EXPECT_EQ(a->getParent(), root.get());

    EXPECT_TRUE(root->tick(0.1f));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"init a", "tick a"}));
    // The late one is the last child now, drawn by the next render and ticked next pass.
    EXPECT_EQ(root->getAllComponents().back(), late);
    EXPECT_EQ(late->getParent(), root.get());
    log.lines.clear();
    root->render();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"render a", "render late"}));
    log.lines.clear();
    root->tick(0.1f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"tick a", "init late", "tick late"}));
}

TEST(ComponentContainer, FalseTickErasesAndTheNextChildStillTicks)
{
    Log log;
    onPointer<ComponentContainer> root(new ComponentContainer);
    Probe* a = new Probe(log, "a");
    a->keepTicking = false;
    root->addComponent(onPointer<IGameComponent>(a));
    root->addComponent(onPointer<IGameComponent>(new Probe(log, "b")));
    EXPECT_TRUE(root->tick(0.1f));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"init a", "tick a", "~a", "init b", "tick b"}));
    EXPECT_EQ(root->getAllComponents().size(), 1u);
}

TEST(ComponentContainer, EmptiedContainerLeavesItsParent)
{
    Log log;
    onPointer<ComponentContainer> root(new ComponentContainer);
    onPointer<ComponentContainer> inner(new ComponentContainer);
    Probe* only = new Probe(log, "only");
    only->keepTicking = false;
    inner->addComponent(onPointer<IGameComponent>(only));
    root->addComponent(inner);
    EXPECT_FALSE(root->tick(0.1f));
    EXPECT_FALSE(root->hasComponents());
    EXPECT_FALSE(inner->hasComponents());
}

TEST(ComponentContainer, RemovalByTypeIsExactAndSkipsTheTick)
{
    Log log;
    onPointer<ComponentContainer> root(new ComponentContainer);
    root->addComponent(onPointer<IGameComponent>(new Probe(log, "base")));
    root->addComponent(onPointer<IGameComponent>(new DerivedProbe(log, "derived")));
    root->removeComponentsWithType(&DerivedProbe::s_RTTI);
    root->tick(0.1f);
    // The marked one still initialises once but never ticks.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"init base", "tick base", "init derived", "~derived"}));
    log.lines.clear();
    // Removing the base type marks nothing that merely derives from it.
    root->addComponent(onPointer<IGameComponent>(new DerivedProbe(log, "d2")));
    root->removeComponentsWithType(&Probe::s_RTTI);
    root->tick(0.1f);
    EXPECT_EQ(root->getAllComponents().size(), 1u);
    EXPECT_TRUE(root->getAllComponents().front()->IsA(&DerivedProbe::s_RTTI));
}

TEST(ComponentContainer, IsStillOnlyWhenEveryChildHasStartedAndIsStill)
{
    Log log;
    onPointer<ComponentContainer> root(new ComponentContainer);
    EXPECT_TRUE(root->isStill()); // nothing in it
    onPointer<Probe> map(new Probe(log, "map"));
    map->still = true;
    root->addComponent(map);
    // A child that has not had its first tick has not started (or drawn) yet.
    EXPECT_FALSE(root->isStill());
    root->tick(0.1f);
    EXPECT_TRUE(root->isStill());

    // One child that animates (the default) keeps the whole tree going, however deep.
    onPointer<ComponentContainer> inner(new ComponentContainer);
    onPointer<Probe> fade(new Probe(log, "fade"));
    inner->addComponent(fade);
    root->addComponent(inner);
    root->tick(0.1f);
    EXPECT_FALSE(root->isStill());
    fade->still = true;
    EXPECT_TRUE(root->isStill());

    // A child added during a tick of another waits and is not still until it has started.
    onPointer<Probe> late(new Probe(log, "late"));
    late->still = true;
    map->addOnTick = late;
    root->tick(0.1f);
    EXPECT_FALSE(root->isStill());
    root->tick(0.1f);
    EXPECT_TRUE(root->isStill());

    // A child marked for removal leaves on the next tick: that tick changes the picture.
    root->removeComponentsWithType(&Probe::s_RTTI);
    EXPECT_FALSE(root->isStill());
    root->tick(0.1f);
    EXPECT_TRUE(root->isStill());
}

TEST(ComponentContainer, NeedsFramesAsOftenAsItsNeediestStartedChild)
{
    Log log;
    onPointer<ComponentContainer> root(new ComponentContainer);
    EXPECT_EQ(root->secondsBetweenFrames(), IGameComponent::kNoFrameNeeded); // nothing in it
    onPointer<Probe> glow(new Probe(log, "glow"));
    glow->slowChange = 0.05f;
    root->addComponent(glow);
    EXPECT_EQ(root->secondsBetweenFrames(), 0.0f) << "a child not yet started needs the next frame";
    root->tick(0.1f);
    EXPECT_FLOAT_EQ(root->secondsBetweenFrames(), 0.05f);

    // Deeper in the tree: a still child changes nothing, a slower one neither, one that
    // animates asks for every frame.
    onPointer<ComponentContainer> inner(new ComponentContainer);
    onPointer<Probe> sign(new Probe(log, "sign"));
    sign->still = true;
    onPointer<Probe> slower(new Probe(log, "slower"));
    slower->slowChange = 0.2f;
    inner->addComponent(sign);
    inner->addComponent(slower);
    root->addComponent(inner);
    root->tick(0.1f);
    EXPECT_FLOAT_EQ(root->secondsBetweenFrames(), 0.05f);
    sign->still = false;
    EXPECT_EQ(root->secondsBetweenFrames(), 0.0f);
    sign->still = true;
    glow->still = true;
    slower->still = true;
    EXPECT_EQ(root->secondsBetweenFrames(), IGameComponent::kNoFrameNeeded);

    // A child waiting to join, or marked to leave, changes the picture on the next frame.
    onPointer<Probe> late(new Probe(log, "late"));
    late->still = true;
    glow->addOnTick = late;
    root->tick(0.1f);
    EXPECT_EQ(root->secondsBetweenFrames(), 0.0f);
    root->tick(0.1f);
    EXPECT_EQ(root->secondsBetweenFrames(), IGameComponent::kNoFrameNeeded);
    root->removeComponentsWithType(&Probe::s_RTTI);
    EXPECT_EQ(root->secondsBetweenFrames(), 0.0f);
}

TEST(ComponentContainer, FindsByTypeAcceptDerivedClasses)
{
    Log log;
    onPointer<SubContainer> root(new SubContainer);
    onPointer<ComponentContainer> inner(new SubContainer);
    onPointer<DerivedProbe> deep(new DerivedProbe(log, "deep"));
    inner->addComponent(deep);
    root->addComponent(inner);

    EXPECT_EQ(root->getComponentByType(&IGameComponent::s_RTTI), inner);
    EXPECT_FALSE(root->getComponentByType(&Probe::s_RTTI));
    EXPECT_EQ(root->findComponentByTypeRecursively(&Probe::s_RTTI), deep);
    // Containers never test themselves in the recursive search, only their children; the
    // direct-child search finds them.
    EXPECT_FALSE(root->findComponentByTypeRecursively(&SubContainer::s_RTTI));
    EXPECT_FALSE(inner->findComponentByTypeRecursively(&SubContainer::s_RTTI));
    EXPECT_EQ(root->getComponentByType(&SubContainer::s_RTTI), inner);
    EXPECT_EQ(root->findComponentByType(&DerivedProbe::s_RTTI), root->endOfComponents());

    std::vector<onPointer<DerivedProbe>> siblings = deep->getSiblingsDescendantFrom<DerivedProbe>();
    ASSERT_EQ(siblings.size(), 1u);
    EXPECT_EQ(siblings[0], deep);
}

TEST(ComponentContainer, ClearReleasesWaitingThenChildren)
{
    Log log;
    {
        onPointer<ComponentContainer> root(new ComponentContainer);
        root->addComponent(onPointer<IGameComponent>(new Probe(log, "a")));
        root->addComponent(onPointer<IGameComponent>(new Probe(log, "b")));
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"~a", "~b"}));
}

TEST(IGameComponent, PlainComponentDropsChildren)
{
    Log log;
    onPointer<Probe> plain(new Probe(log, "plain"));
    onPointer<Probe> child(new Probe(log, "child"));
    plain->addComponent(child);
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_EQ(plain->findComponentByTypeRecursively(&Probe::s_RTTI), plain);
    EXPECT_FALSE(plain->getComponentByType(&Probe::s_RTTI));
}

} // namespace

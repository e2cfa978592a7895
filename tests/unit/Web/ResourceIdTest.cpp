// Resource ids (string form, equality, the id keys both ways) and the resource base.

#include "Kernel/Resource/IResource.h"
#include "Kernel/Resource/IResourceId.h"
#include "Kernel/Xml/XmlReader.h"
#include "Platform/Email/EmailPrompter.h"
#include "unit/Web/WebTestSupport.h"

#include <gtest/gtest.h>

namespace {

using webtest::TestComment;
using webtest::TestSummary;

template <typename T> ResourceId<T> readId(std::function<void(ISerializer*)> const& fill)
{
    ResourceId<T> id;
    webtest::readKeyedBinary(webtest::keyedBinary(fill), [&](ISerializer* s) { id.serialize(s); });
    return id;
}

TEST(ResourceId, StringFormsNameTheClassAndPrintNumbersSigned)
{
    EXPECT_EQ(ResourceId<TestSummary>(42, IResourceId::kRemote).getAsString(), "TestSummary_r_42");
    EXPECT_EQ(ResourceId<TestComment>(3, IResourceId::kLocal).getAsString(), "TestComment_l_3");
    EXPECT_EQ(ResourceId<TestSummary>(0xFFFFFFFFu, IResourceId::kRemote).getAsString(), "TestSummary_r_-1");
    EXPECT_EQ(ResourceId<IResource>(5, IResourceId::kRemote).getAsString(), "IResource_r_5");
    EXPECT_EQ(ResourceId<TestSummary>().getAsString(), "invalid");
    auto url = readId<TestComment>([](ISerializer* s) {
        onRetainedPtr<NSString> text("comments/1.xml");
        s->io("id_url", text);
    });
    EXPECT_EQ(url.getAsString(), "TestComment_u_comments/1.xml");
}

TEST(ResourceId, EqualityNeedsTheSameKindClassAndValue)
{
    ResourceId<TestSummary> remote5(5, IResourceId::kRemote);
    EXPECT_EQ(remote5, ResourceId<TestSummary>(5, IResourceId::kRemote));
    EXPECT_NE(remote5, ResourceId<TestSummary>(5, IResourceId::kLocal));
    EXPECT_NE(remote5, ResourceId<TestSummary>(6, IResourceId::kRemote));
    EXPECT_NE(remote5, ResourceId<IResource>(5, IResourceId::kRemote));
    EXPECT_EQ(ResourceId<TestSummary>(), ResourceId<TestSummary>());
    EXPECT_NE(ResourceId<TestSummary>(), ResourceId<TestComment>());

    ResourceId<TestSummary> copied;
    copied.copyFrom(ResourceId<IResource>(5, IResourceId::kRemote));
    EXPECT_EQ(copied, remote5);
    EXPECT_EQ(copied.getResourceType(), &TestSummary::s_RTTI);
}

TEST(ResourceId, ReadingTakesTheFirstKeyPresentWithANonZeroNumber)
{
    auto urlWins = readId<TestSummary>([](ISerializer* s) {
        onRetainedPtr<NSString> text("");
        unsigned int number = 4;
        s->io("id_url", text);
        s->io("id", number);
    });
    EXPECT_TRUE(urlWins.isUrl());

    auto local = readId<TestSummary>([](ISerializer* s) {
        unsigned int zero = 0, seven = 7;
        s->io("id", zero);
        s->io("id_local", seven);
    });
    EXPECT_EQ(local, ResourceId<TestSummary>(7, IResourceId::kLocal));
    EXPECT_EQ(local.getRemoteUrl().str(), "im_an_invalid_url");

    auto none = readId<TestSummary>([](ISerializer* s) {
        unsigned int zero = 0;
        s->io("id", zero);
    });
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(ResourceId<TestSummary>(9, IResourceId::kRemote).getRemoteUrl().isNil());
}

TEST(ResourceId, WritesExactlyOneKeyAndNoneWhenInvalid)
{
    std::string invalid = webtest::keyedBinary([](ISerializer* s) {
        ResourceId<TestSummary> id;
        id.serialize(s);
    });
    EXPECT_EQ(invalid, webtest::keyedBinary([](ISerializer*) {}));
    auto back = readId<TestSummary>([](ISerializer* s) {
        ResourceId<TestSummary> id(12, IResourceId::kLocal);
        id.serialize(s);
    });
    EXPECT_EQ(back, ResourceId<TestSummary>(12, IResourceId::kLocal));
}

TEST(ResourceBase, IdKeysComeFirstAndReadingDecidesTheIdAnew)
{
    TestComment comment(ResourceId<TestComment>(3, IResourceId::kLocal), "hi", 1);
    std::string whole = webtest::keyedBinary([&](ISerializer* s) { comment.serialize(s); });
    std::string expected = webtest::keyedBinary([](ISerializer* s) {
        unsigned int id = 3;
        onRetainedPtr<NSString> body("hi");
        int likes = 1;
        s->io("id_local", id);
        s->io("body", body);
        s->io("likes", likes);
        ISerializer::Scope poster(s, "poster");
    });
    EXPECT_EQ(whole, expected);
    std::string reference = webtest::keyedBinary([&](ISerializer* s) { comment.serializeAsReference(s); });
    EXPECT_EQ(reference, webtest::keyedBinary([](ISerializer* s) {
                  unsigned int id = 3;
                  s->io("id_local", id);
              }));

    TestSummary summary(ResourceId<TestSummary>(1, IResourceId::kLocal), "Ann", 2);
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer* s) {
                                 unsigned int id = 57;
                                 s->io("id", id);
                             }),
                             [&](ISerializer* s) { summary.serialize(s); });
    EXPECT_EQ(summary.getId(), ResourceId<TestSummary>(57, IResourceId::kRemote));
    EXPECT_EQ(summary.mName.str(), "Ann"); // fields keep their values when keys are missing
    webtest::readKeyedBinary(webtest::keyedBinary([](ISerializer*) {}), [&](ISerializer* s) { summary.serialize(s); });
    EXPECT_FALSE(summary.getId().isValid());
}

TEST(ResourceBase, ForceSetIdTakesOnlyIdsOfItsOwnClass)
{
    TestSummary summary(ResourceId<TestSummary>(1, IResourceId::kRemote));
    ResourceId<TestComment> other(9, IResourceId::kRemote);
    ResourceId<IResource> untyped(9, IResourceId::kRemote);
    summary.__do_not_use_this_forceSetId(&other);
    summary.__do_not_use_this_forceSetId(&untyped);
    EXPECT_EQ(summary.getId(), ResourceId<TestSummary>(1, IResourceId::kRemote));
    ResourceId<TestSummary> mine(9, IResourceId::kRemote);
    summary.__do_not_use_this_forceSetId(&mine);
    EXPECT_EQ(summary.getId(), mine);
}

TEST(ResourceBase, XmlObjectWithUrlAndNumberIsAUrlId)
{
    std::string xml = "<character><id_url>characters/ann.xml</id_url><id>4</id><name>Ann%20Lee</name></character>";
    auto transform =
        static_cast<onRetainedPtr<NSString> (*)(std::string const&)>(&EmailPrompter::convertFromValidParameter);
    XmlReader reader(std::span<uint8_t const>(reinterpret_cast<uint8_t const*>(xml.data()), xml.size()), transform);
    ISerializer::Scope scope(&reader, "character");
    TestSummary summary(&reader);
    EXPECT_TRUE(summary.getId().isUrl());
    EXPECT_EQ(summary.getId().getRemoteUrl().str(), "characters/ann.xml");
    EXPECT_EQ(summary.mName.str(), "Ann Lee");
}

} // namespace

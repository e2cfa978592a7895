// Objects, counted pointers, type records and hashed names.
#include "Common/onPointer.h"
#include "Common/onRTTIRepository.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSdbmHashedString.h"
#include "Common/onSmartObject.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Counts runs of Animal's destructor, which destroying a Dog or a Stray also reaches; an Impostor
// is not counted. The tests share this variable, so one that checks it must set it to 0 first.
int gDestroyed = 0;

class Animal : public onSmartObject
{
public:
    ON_DECLARE_RTTI
    ~Animal() override { ++gDestroyed; }
};

class Dog : public Animal
{
public:
    ON_DECLARE_RTTI
};

// Its record names onSmartObject although it derives from Animal: type tests follow records.
class Stray : public Animal
{
public:
    ON_DECLARE_RTTI
};

// Names Animal as its parent without being one in C++: conversions must not trust that.
class Impostor : public onSmartObject
{
public:
    ON_DECLARE_RTTI
};

} // namespace

// The second argument is the parent that IsA() follows, whatever the C++ base is. The Stray and
// Impostor lines disagree with their class declarations, and ConvertingCopyFollowsRecords depends
// on both mismatches.
ON_IMPLEMENT_RTTI(Animal, onSmartObject);
ON_IMPLEMENT_RTTI(Dog, Animal);
ON_IMPLEMENT_RTTI(Stray, onSmartObject);
ON_IMPLEMENT_RTTI(Impostor, Animal);

TEST(SdbmHash, WorkedValues)
{
    struct Case
    {
        char const* text;
        uint32_t hash;
    };
    // Each byte turns the hash into hash * 65599 + byte, modulo 2^32. For "abc" that is 97, then
    // 97 * 65599 + 98 = 6363201, then 6363201 * 65599 + 99, which wraps to 807794786.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"a", 97},
        {"abc", 807794786u},
        {"x", 0x78},
        {"root", 0xEF20C9C2u},
        {"___type", 0x3A39E019u},
        {"num_elements", 0x4B3AE310u},
    };
    for (auto const& c : cases)
        EXPECT_EQ(onSdbmHashedString(c.text).getHash(), c.hash) << (c.text ? c.text : "(null)");
    // Null text, empty text and a default-built name are one and the same value, the null hash.
    EXPECT_EQ(onSdbmHashedString(""), onSdbmHashedString());
    EXPECT_EQ(onSdbmHashedString(nullptr), onSdbmHashedString::sNullHash);
    EXPECT_TRUE(onSdbmHashedString::sNullHash.isNull());
}

TEST(SdbmHash, HighBytesAreUnsigned)
{
    // 0xE9 counts as 233, never as -23.
    EXPECT_EQ(onSdbmHashedString("\xE9").getHash(), 233u);
    // This gives 6363358; a signed last byte would add -1 instead of 255 and give 6363102.
    EXPECT_EQ(onSdbmHashedString("a\xFF").getHash(), 255u + 97u * 65599u);
}

TEST(SdbmHash, OrdersAsUnsigned)
{
    // Read as signed, 0x80000000 would be negative and sort before 0x7FFFFFFF. The map below is
    // filled high first, so finding the low entry in front shows that the ordering was used.
    auto high = onSdbmHashedString::fromHash(0x80000000u);
    auto low = onSdbmHashedString::fromHash(0x7FFFFFFFu);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    std::map<onSdbmHashedString, int> ordered{{high, 2}, {low, 1}};
    EXPECT_EQ(ordered.begin()->second, 1);
}

TEST(onPointer, CountsReferencesAndDeletesOnce)
{
    gDestroyed = 0;
    Dog* dog = new Dog;
    // The count lives in the object and starts at 0; creating the object does not take a
    // reference, the first onPointer does.
    EXPECT_EQ(dog->GetRefCount(), 0);
    {
        onPointer<Dog> first(dog);
        EXPECT_EQ(dog->GetRefCount(), 1);
        {
            onPointer<Dog> second = first;
            EXPECT_EQ(dog->GetRefCount(), 2);
            second = first; // same object: nothing changes
            EXPECT_EQ(dog->GetRefCount(), 2);
        }
        EXPECT_EQ(dog->GetRefCount(), 1);
        EXPECT_EQ(gDestroyed, 0);
    }
    EXPECT_EQ(gDestroyed, 1);
}

TEST(onPointer, ReassignmentReleasesOld)
{
    gDestroyed = 0;
    onPointer<Animal> p(new Animal);
    // Assignment drops the only reference to the Animal, which dies at once. The Dog outlives the
    // temporary because p now counts it, and goes only at reset().
    p = onPointer<Animal>(new Dog);
    EXPECT_EQ(gDestroyed, 1);
    p.reset();
    EXPECT_EQ(gDestroyed, 2);
    EXPECT_TRUE(p.isNull());
}

// A conversion succeeds only if both the record chain and the real C++ type accept the target. The
// Dog passes both, the plain Animal and the Stray fail by their records, and the Impostor fails by
// its C++ type. A refusal yields a null pointer and leaves the source's count unchanged.
TEST(onPointer, ConvertingCopyFollowsRecords)
{
    gDestroyed = 0;
    onPointer<Animal> animal(new Dog);
    onPointer<Dog> dog(animal);
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->GetRefCount(), 2);

    onPointer<Animal> plain(new Animal);
    onPointer<Dog> none(plain);
    EXPECT_FALSE(none);
    EXPECT_EQ(plain->GetRefCount(), 1);

    // A Stray is an Animal in C++, but its record does not say so.
    onPointer<onSmartObject> stray(new Stray);
    onPointer<Animal> strayAsAnimal(stray);
    EXPECT_FALSE(strayAsAnimal);

    // An Impostor's record claims Animal; the conversion must still refuse it.
    onPointer<onSmartObject> impostor(new Impostor);
    EXPECT_TRUE(impostor->IsA(&Animal::s_RTTI));
    onPointer<Animal> impostorAsAnimal(impostor);
    EXPECT_FALSE(impostorAsAnimal);

    onPointer<Animal> empty;
    EXPECT_FALSE(onPointer<Dog>(empty));
}

TEST(onRTTI, IsATestsWalkNamedParents)
{
    // These objects live on the stack, so they must not be handed to an onPointer, whose last
    // release would delete them.
    Dog dog;
    EXPECT_TRUE(dog.IsA(&Dog::s_RTTI));
    EXPECT_TRUE(dog.IsA(&Animal::s_RTTI));
    EXPECT_TRUE(dog.IsA(&onSmartObject::s_RTTI));
    Animal animal;
    EXPECT_FALSE(animal.IsA(&Dog::s_RTTI));
    EXPECT_EQ(onSmartObject::s_RTTI.GetParent(), nullptr);
    EXPECT_STREQ(Dog::s_RTTI.GetClassName(), "Dog");
    EXPECT_EQ(Dog::s_RTTI.GetNameHash(), onSdbmHashedString("Dog"));
}

TEST(onRTTIRepository, FindsRecordsByHashAndName)
{
    auto* repository = onRTTIRepository::Instance();
    EXPECT_EQ(repository->getType("Dog"), &Dog::s_RTTI);
    EXPECT_EQ(repository->getType(onSdbmHashedString("onSmartObject")), &onSmartObject::s_RTTI);
    EXPECT_EQ(repository->getType("NoSuchClass"), nullptr);
    EXPECT_EQ(Dog::s_RTTI.DeserializeObject(nullptr), nullptr);
}

TEST(onRTTIRepository, FirstRecordOfAHashStays)
{
    // "Dog" registered first; a second record of the same name hashes alike and is ignored.
    onRTTI later("Dog", &onSmartObject::s_RTTI, nullptr);
    // The record above is a local, so a repository that let it replace Dog's entry would keep a
    // pointer to a dead object after this test.
    EXPECT_EQ(onRTTIRepository::Instance()->getType("Dog"), &Dog::s_RTTI);
}

TEST(onRetainedPtr, StringHolderMayBeNil)
{
    onRetainedPtr<NSString> nil;
    EXPECT_TRUE(nil.isNil());
    EXPECT_EQ(nil.str(), "");
    onRetainedPtr<NSString> text("hello");
    onRetainedPtr<NSString> copy = text;
    EXPECT_EQ(copy.get(), text.get()); // shared, as a retain would
    EXPECT_EQ(*copy, "hello");
    EXPECT_FALSE(copy == nil);
}

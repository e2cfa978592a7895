/*
 * Each type has one serialize() method that serves both directions, since io() takes its fields by
 * reference and either writes or fills them. For polymorphic objects the stream names a class, the
 * record of that class supplies a create function, and that function builds the object through its
 * serializer constructor. SerialTestModel ties the pieces together, and sample() fills it with
 * values that differ from the defaults, so a field lost on the way shows up.
 */
#pragma once
// A small model tree exercised through every serializer form: plain values, a nested scope, a
// series of values, a series of ints and polymorphic objects. Header-only (records are inline
// variables) so the fuzz targets can share it.

#include "Common/onPointer.h"
#include "Common/onRetainedPtr.h"
#include "Common/onSmartObject.h"
#include "Kernel/IO/ISerializer.h"

#include <string>
#include <vector>

class SerialTestShape : public onSmartObject
{
public:
    // The creator is null because the class is abstract; only the concrete shapes can be built
    // from a stream.
    static inline onRTTI s_RTTI{"SerialTestShape", &onSmartObject::s_RTTI, nullptr};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }
    virtual void serialize(ISerializer* s) = 0;
};

class SerialTestCircle final : public SerialTestShape
{
public:
    // Returns an object nobody counts yet, so the caller has to put it in a counted pointer.
    static onSmartObject* create(ISerializer* s) { return new SerialTestCircle(s); }
    static inline onRTTI s_RTTI{"SerialTestCircle", &SerialTestShape::s_RTTI, &SerialTestCircle::create};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    SerialTestCircle(float r, std::string l) : radius(r), label(std::move(l)) {}
    // Members get their defaults before serialize() runs, so an absent field leaves radius at 1.0
    // or label at "unit". The virtual call is well defined here because the class is final.
    explicit SerialTestCircle(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override
    {
        s->io("radius", radius);
        s->io("label", label);
    }

    float radius = 1.0f;
    std::string label = "unit";
};

class SerialTestSquare final : public SerialTestShape
{
public:
    static onSmartObject* create(ISerializer* s) { return new SerialTestSquare(s); }
    static inline onRTTI s_RTTI{"SerialTestSquare", &SerialTestShape::s_RTTI, &SerialTestSquare::create};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }

    SerialTestSquare(int sd, std::string n) : side(sd), name(std::move(n)) {}
    explicit SerialTestSquare(ISerializer* s) { serialize(s); }
    void serialize(ISerializer* s) override
    {
        s->io("side", side);
        s->io("name", name);
    }

    int side = 2;
    // Held as an NSString where the circle uses std::string, so the two shapes cover both kinds of
    // text.
    onRetainedPtr<NSString> name;
};

// Creatable from a stream but not a shape: a stored tag naming it where a shape is expected
// must not produce an object.
class SerialTestStranger final : public onSmartObject
{
public:
    // Shows whether the creator ran at all, even if its result was then refused. It is shared by
    // the whole process, so compare it with its earlier value or reset it.
    static inline int sCreated = 0;
    static onSmartObject* create(ISerializer*)
    {
        ++sCreated;
        return new SerialTestStranger();
    }
    static inline onRTTI s_RTTI{"SerialTestStranger", &onSmartObject::s_RTTI, &SerialTestStranger::create};
    onRTTI const* GetRTTI() const override { return &s_RTTI; }
};

// A value element built default-first, then read.
struct SerialTestPoint
{
    int x = 0;
    int y = 0;
    void serialize(ISerializer* s)
    {
        s->io("x", x);
        s->io("y", y);
    }
    bool operator==(SerialTestPoint const&) const = default;
};

struct SerialTestModel
{
    int number = 0;
    unsigned int big = 0;
    bool flag = false;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string text;
    onRetainedPtr<NSString> title;
    int innerValue = 0;
    std::vector<int> ints;
    std::vector<SerialTestPoint> points;
    onPointer<SerialTestShape> shape;
    std::vector<onPointer<SerialTestShape>> shapes;

    // Keep the order of these calls: a form without keys can match values only by position.
    void serialize(ISerializer* s)
    {
        s->io("number", number);
        s->io("big", big);
        s->io("flag", flag);
        s->io("ratio", ratio);
        s->io("precise", precise);
        s->io("text", text);
        s->io("title", title);
        {
            // The braces end the scope before "ints", which would otherwise land inside "inner".
            ISerializer::Scope inner(s, "inner");
            s->io("value", innerValue);
        }
        s->serialize("ints", "int", ints);
        s->serialize("points", "point", points);
        s->serializePolymorphic("shape", shape);
        s->serializePolymorphic("shapes", "shape", shapes);
    }

    static SerialTestModel sample()
    {
        SerialTestModel m;
        m.number = -7;
        // Above 2147483647, so handling it as a signed int would show.
        m.big = 4000000000u;
        m.flag = true;
        // 1.5 and 0.25 are exact in binary, so they can be compared with ==.
        m.ratio = 1.5f;
        m.precise = 0.25;
        m.text = "plain text";
        // The accented letter takes two bytes in UTF-8, so the text is 5 bytes for 4 characters.
        m.title = onRetainedPtr<NSString>(std::string("Caf\xC3\xA9"));
        m.innerValue = 42;
        m.ints = {3, 1, 4};
        m.points = {{1, 2}, {3, 4}};
        m.shape = new SerialTestCircle(2.5f, "ring");
        // The empty middle slot must keep its place, or the circle would move from index 2 to 1.
        m.shapes = {onPointer<SerialTestShape>(new SerialTestSquare(3, "box")), onPointer<SerialTestShape>(),
                    onPointer<SerialTestShape>(new SerialTestCircle(0.5f, "dot"))};
        return m;
    }
};

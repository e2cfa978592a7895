// Editing a text field from the desktop keyboard and mouse: each row is a run of keys on a
// focused field, and the text, caret and selection anchor it must leave (byte offsets; "é" and
// "ü" are two bytes each), and the clipboard's text afterwards.

#include "UITestSupport.h"

#include "Host/UIKit/Device.h"
#include "Host/UIKit/Input.h"
#include "Host/UIKit/Pasteboard.h"
#include "Host/UIKit/TextField.h"

#include <sstream>

using namespace ui;

namespace {

// One row of the key table. Rows don't depend on each other: KeySequences makes a new field and
// resets the clipboard for each.
struct EditCase
{
    const char* name;
    const char* start; // the field's text; the caret starts at its end
    const char* keys;  // "type:WORD", or a key with shift+ / ctrl+ before it
    const char* text;
    // The caret is the end that moves and the anchor the end that stays, so equal values mean no
    // selection, and a caret below the anchor means it was selected backwards.
    size_t caret;
    size_t anchor;
    // The default is the text KeySequences puts on the clipboard before each row, so a row that
    // leaves it out expects the clipboard to be untouched.
    const char* clipboard = "clip";
};

// Offsets count bytes: in "aéb" the end is 4, one left gives 3 and the next jumps over both bytes
// of "é" to 1. For words, "one two.three" goes from 13 to 8, then to 4, and ctrl+right stops at 7,
// the end of "two" before the dot.
const EditCase kCases[] = {
    {"typing appends", "ab", "type:cd", "abcd", 4, 4},
    {"left then typing inserts", "abc", "left left type:X", "aXbc", 2, 2},
    {"left and right step over a whole character", "aéb", "left left", "aéb", 1, 1},
    {"backspace removes one whole character", "aü", "bs", "a", 1, 1},
    {"backspace at the start does nothing", "ab", "home bs", "ab", 0, 0},
    {"delete removes the character after the caret", "abc", "home del", "bc", 0, 0},
    {"delete at the end does nothing", "abc", "del", "abc", 3, 3},
    {"shift+left selects backwards", "abcd", "shift+left shift+left", "abcd", 2, 4},
    {"shift+home selects to the start", "abcd", "left shift+home", "abcd", 0, 3},
    {"up and down go to the start and the end", "abcd", "up right shift+down", "abcd", 4, 1},
    {"left without shift collapses to the selection's start", "abcd", "shift+left shift+left left", "abcd", 2, 2},
    {"right without shift collapses to the selection's end", "abcd", "home shift+right right", "abcd", 1, 1},
    {"typing replaces the selection", "hello", "shift+left shift+left type:p!", "help!", 5, 5},
    {"backspace removes the selection only", "hello", "home shift+right shift+right bs", "llo", 0, 0},
    {"ctrl+a selects everything", "a b", "ctrl+a", "a b", 3, 0},
    {"ctrl+a then typing replaces everything", "old", "ctrl+a type:new", "new", 3, 3},
    {"ctrl+left and ctrl+right move by words", "one two.three", "ctrl+left ctrl+left ctrl+right", "one two.three", 7,
     7},
    {"ctrl+shift+left selects a word", "one two", "ctrl+shift+left", "one two", 4, 7},
    {"ctrl+c copies the selection and keeps it", "abcd", "shift+left shift+left ctrl+c", "abcd", 2, 4, "cd"},
    {"ctrl+c without a selection leaves the clipboard", "abcd", "ctrl+c", "abcd", 4, 4},
    {"ctrl+x cuts the selection", "abcd", "home shift+right ctrl+x", "bcd", 0, 0, "a"},
    {"ctrl+v pastes at the caret", "ab", "left ctrl+v", "aclipb", 5, 5},
    {"ctrl+v replaces the selection", "abc", "ctrl+a ctrl+v", "clip", 4, 4},
    {"a bare c, v or x key is left to typed text", "ab", "c v x", "ab", 2, 2},
};

// Maps a name from the key strings to its Key; a new name in a table row needs an entry here.
Key keyNamed(const std::string& name)
{
    static const std::pair<const char*, Key> keys[] = {
        {"left", Key::Left}, {"right", Key::Right},  {"up", Key::Up},      {"down", Key::Down}, {"home", Key::Home},
        {"end", Key::End},   {"bs", Key::Backspace}, {"del", Key::Delete}, {"a", Key::A},       {"c", Key::C},
        {"v", Key::V},       {"x", Key::X},          {"tab", Key::Tab}};
    for (auto& [keyName, key] : keys)
        if (name == keyName)
            return key;
    // This records a failure without stopping the test, so a value must still be returned. play()
    // looks each key up twice, so a misspelt name is reported twice.
    ADD_FAILURE() << "unknown key " << name;
    return Key::Other;
}

// Plays `keys` (see EditCase) into `input`.
void play(Input& input, const std::string& keys)
{
    // Words are split at whitespace, so the text after "type:" can't contain a space.
    std::istringstream words(keys);
    std::string word;
    while (words >> word) {
        // Tested before the modifiers, so what follows "type:" is passed on as it stands, even if
        // it looks like a key name. It arrives as text with no key press around it.
        if (word.rfind("type:", 0) == 0) {
            input.text(word.substr(5));
            continue;
        }
        // Made anew for each word, so a modifier never carries over to the next key.
        KeyModifiers modifiers;
        // Strips one prefix per pass until none is left, so the order doesn't matter:
        // "ctrl+shift+left" sets control, then shift, and leaves "left".
        for (bool more = true; more;) {
            more = false;
            if (word.rfind("shift+", 0) == 0) {
                modifiers.shift = more = true;
                word.erase(0, 6);
            } else if (word.rfind("ctrl+", 0) == 0) {
                modifiers.control = more = true;
                word.erase(0, 5);
            }
        }
        input.keyDown(keyNamed(word), false, modifiers);
        input.keyUp(keyNamed(word));
    }
}

// Gives each test its own key window and Input and a known clipboard. GoogleTest builds a new
// fixture object per test, so neither member is shared between tests.
class TextFieldEditing : public uitest::UITest
{
protected:
    void SetUp() override
    {
        // Runs first so that a responder left by an earlier test gives up focus before the new
        // window appears.
        UITest::SetUp();
        Pasteboard::useSystem({});
        Pasteboard::setText("clip");
        window = Window::create({0, 0, 320, 480});
        window->makeKeyAndVisible();
    }
    // The window keeps the field as a subview, so the field can outlive the reference returned
    // here until it is removed or the window goes.
    ns::Ref<TextField> addField(Rect frame, const std::string& text = {})
    {
        auto field = ns::make<TextField>(frame);
        field->setText(text);
        window->addSubview(field.get());
        return field;
    }
    ns::Ref<Window> window;
    Input input;
};

TEST_F(TextFieldEditing, KeySequences)
{
    for (const EditCase& c : kCases) {
        // Adds the row's name to any failure below, as all rows share the same checks.
        SCOPED_TRACE(c.name);
        // Rows that copy or cut change the clipboard, so it is put back before each one.
        Pasteboard::setText("clip");
        auto field = addField({10, 10, 200, 25}, c.start);
        // Stops the test if focus is refused, since the keys would then not reach this field.
        ASSERT_TRUE(field->becomeFirstResponder());
        play(input, c.keys);
        EXPECT_EQ(field->text(), c.text);
        EXPECT_EQ(field->editing().caret(), c.caret);
        EXPECT_EQ(field->editing().anchor(), c.anchor);
        EXPECT_EQ(Pasteboard::text(), c.clipboard);
        // The next row puts its field in the same frame, so this one gives up focus and leaves the
        // window first.
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
}

TEST_F(TextFieldEditing, ASecureFieldNeverGivesItsTextToTheClipboard)
{
    auto field = addField({10, 10, 200, 25}, "secret");
    field->setSecureTextEntry(true);
    ASSERT_TRUE(field->becomeFirstResponder());
    play(input, "ctrl+a ctrl+c");
    EXPECT_EQ(Pasteboard::text(), "clip");
    play(input, "ctrl+x");
    EXPECT_EQ(field->text(), "secret") << "a cut that copies nothing must not remove anything";
    EXPECT_EQ(Pasteboard::text(), "clip");
    // The refused cut left all six characters selected, so the paste replaces them instead of
    // adding to them.
    play(input, "ctrl+v"); // pasting into it is fine
    EXPECT_EQ(field->text(), "clip");
}

TEST_F(TextFieldEditing, PastedLineBreaksBecomeSpacesAndTheDelegateSeesTheRealRange)
{
    // Records the last proposed change, then answers with `allow`; a refused change is recorded as
    // well.
    struct Refusing final : TextFieldDelegate
    {
        // 99 matches no expected value, so a delegate that was never called shows up in the
        // checks.
        size_t location = 99, length = 99;
        std::string replacement;
        bool allow = true;
        bool textFieldShouldChangeCharacters(TextField&, size_t l, size_t n, const std::string& r) override
        {
            location = l;
            length = n;
            replacement = r;
            return allow;
        }
    } delegate;
    auto field = addField({10, 10, 200, 25}, "abcdef");
    field->setDelegate(&delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    Pasteboard::setText("x\ny");
    // From the end at 6, left gives 5 and two shift+left put the caret at 3 with the anchor at 5.
    // The delegate must see the lower end, 3, and length 2, and the break already turned into a
    // space. Replacing "de" gives "abc" + "x y" + "f".
    play(input, "left shift+left shift+left ctrl+v");
    EXPECT_EQ(delegate.location, 3u);
    EXPECT_EQ(delegate.length, 2u);
    EXPECT_EQ(delegate.replacement, "x y");
    EXPECT_EQ(field->text(), "abcx yf");

    delegate.allow = false; // a refused change leaves text, caret and clipboard alone
    // The caret stands at 6 after the paste, so shift+home selects "abcx y". The selection start
    // of 0 below shows that the refused cut kept the selection, and the clipboard still has its
    // original line break.
    play(input, "shift+home ctrl+x");
    EXPECT_EQ(field->text(), "abcx yf");
    EXPECT_EQ(field->editing().selectionStart(), 0u);
    EXPECT_EQ(Pasteboard::text(), "x\ny");
    // The window still holds the field after this function returns, while `delegate` is a local
    // that ends here.
    field->setDelegate(nullptr);
}

// The order comes from where fields lie, not from when they were added: top, then lowLeft, then
// lowRight, although lowRight was added first and is a point higher than lowLeft.
TEST_F(TextFieldEditing, TabMovesThroughTheShownEnabledFieldsInReadingOrder)
{
    // Added out of order; the hidden and the disabled field are skipped.
    auto lowRight = addField({165, 100, 145, 25});
    auto top = addField({10, 20, 300, 25});
    auto lowLeft = addField({10, 101, 145, 25}); // a point lower: still the same row
    auto hidden = addField({10, 60, 300, 25});
    hidden->setHidden(true);
    auto disabled = addField({10, 140, 300, 25});
    disabled->setEnabled(false);

    ASSERT_TRUE(top->becomeFirstResponder());
    play(input, "tab");
    EXPECT_TRUE(lowLeft->isFirstResponder());
    play(input, "tab");
    EXPECT_TRUE(lowRight->isFirstResponder());
    play(input, "tab");
    EXPECT_TRUE(top->isFirstResponder()) << "the last field wraps to the first";
    // Going back from the first field wraps to the last usable one, lowRight, and not to the
    // disabled field below it.
    play(input, "shift+tab");
    EXPECT_TRUE(lowRight->isFirstResponder());
}

TEST_F(TextFieldEditing, ArrowKeysEditWhileAFieldIsFocusedAndTurnTheDeviceOtherwise)
{
    auto field = addField({10, 10, 200, 25}, "ab");
    // Sets a known start, so the first check shows that the focused field kept the key from
    // turning the device.
    Device::currentDevice().setOrientation(DeviceOrientation::Portrait);
    ASSERT_TRUE(field->becomeFirstResponder());
    play(input, "left");
    EXPECT_EQ(Device::currentDevice().orientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(field->editing().caret(), 1u);
    field->resignFirstResponder();
    play(input, "left");
    EXPECT_EQ(Device::currentDevice().orientation(), DeviceOrientation::LandscapeLeft);
    // The device is shared between tests, so the orientation is put back.
    Device::currentDevice().setOrientation(DeviceOrientation::Portrait);
}

TEST_F(TextFieldEditing, MousePlacesTheCaretDragsSelectAndDoubleClicksSelectAWord)
{
    auto field = addField({0, 0, 300, 25}, "alpha beta");
    ASSERT_TRUE(field->becomeFirstResponder());
    // Where an offset lands on screen (the field sits at x 0), from the field's own mapping.
    auto xOf = [&](size_t offset) {
        // Scans in half-point steps for the first x that maps to the offset, which keeps glyph
        // widths out of the test. The result is -1 if no x does.
        for (float x = 0; x < 300; x += 0.5f)
            if (field->offsetAtX(x) == offset)
                return x;
        return -1.f;
    };
    // Offset 6 is the "b" of "beta", after the five letters of "alpha" and the space.
    float const betaX = xOf(6);
    ASSERT_GT(betaX, 0);

    input.pointerDown(Input::kMouseId, {betaX, 12});
    input.pointerUp(Input::kMouseId, {betaX, 12});
    EXPECT_EQ(field->editing().caret(), 6u);
    EXPECT_FALSE(field->editing().hasSelection());

    run(0.5); // apart in time: not a double click
    // The press sets the anchor at 1 and the drag takes the caret to 4, selecting "lph".
    input.pointerDown(Input::kMouseId, {xOf(1), 12});
    input.pointerMove(Input::kMouseId, {xOf(4), 12});
    input.pointerUp(Input::kMouseId, {xOf(4), 12});
    EXPECT_EQ(field->editing().anchor(), 1u);
    EXPECT_EQ(field->editing().caret(), 4u);

    // A second click on the same place soon after is a double click.
    run(0.5);
    // The 2 points move the click in from the leftmost x that maps to offset 6. Nothing advances
    // the clock between the two clicks, so they count as a pair.
    input.pointerDown(Input::kMouseId, {betaX + 2, 12});
    input.pointerUp(Input::kMouseId, {betaX + 2, 12});
    input.pointerDown(Input::kMouseId, {betaX + 2, 12});
    input.pointerUp(Input::kMouseId, {betaX + 2, 12});
    EXPECT_EQ(field->editing().selectedText(), "beta");

    field->setSecureTextEntry(true);
    run(0.5);
    input.pointerDown(Input::kMouseId, {5, 12});
    input.pointerUp(Input::kMouseId, {5, 12});
    input.pointerDown(Input::kMouseId, {5, 12});
    input.pointerUp(Input::kMouseId, {5, 12});
    EXPECT_EQ(field->editing().selectedText(), "alpha beta") << "a secure field hides its words: all of it";
}

TEST_F(TextFieldEditing, AClickOnAnUnfocusedFieldFocusesItWithTheCaretWhereClicked)
{
    auto field = addField({0, 0, 300, 25}, "abcdef");
    // The test never focuses the field itself. The caret would start at the end, 6, so 0 can only
    // come from the click at x 1.
    input.pointerDown(Input::kMouseId, {1, 12});
    input.pointerUp(Input::kMouseId, {1, 12});
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(field->editing().caret(), 0u);
}

TEST(TextEditingModel, WordSelectionAtEdges)
{
    struct Row
    {
        const char* text;
        size_t at;
        const char* word;
    };
    const Row rows[] = {
        {"one two", 0, "one"}, {"one two", 3, "one"}, {"one two", 7, "two"},   {"one  two", 4, "  "},
        {"a@b.c", 2, "b"},     {"a@@b", 2, "@@"},     {"naïve x", 2, "naïve"}, {"one two", 100, "two"},
    };
    for (const Row& r : rows) {
        TextEditing e;
        e.setText(r.text);
        e.selectWordAt(r.at);
        EXPECT_EQ(e.selectedText(), r.word) << r.text << " at " << r.at;
    }
    TextEditing empty;
    // Empty text has no character on either side of the offset, so nothing can be selected.
    empty.selectWordAt(0);
    EXPECT_FALSE(empty.hasSelection());
}

} // namespace

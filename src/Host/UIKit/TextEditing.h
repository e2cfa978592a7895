#pragma once
// The text, caret and selection of a one-line text field, apart from its drawing and its keys.
// Offsets are bytes of the UTF-8 text and always sit on character boundaries. The selection runs
// between the anchor (where it started) and the caret (where it grows); without a selection the
// two are equal. Edits are described first (a Change the field's delegate may refuse) and made
// with apply().

#include <cstddef>
#include <optional>
#include <string>

namespace ui {

class TextEditing
{
public:
    // Replace `length` bytes at `location` by `replacement`.
    struct Change
    {
        size_t location = 0;
        size_t length = 0;
        std::string replacement;
    };

    const std::string& text() const { return m_text; }
    size_t caret() const { return m_caret; }
    size_t anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    size_t selectionStart() const { return m_caret < m_anchor ? m_caret : m_anchor; }
    size_t selectionEnd() const { return m_caret < m_anchor ? m_anchor : m_caret; }
    std::string selectedText() const;

    // New text, the caret after its end.
    void setText(std::string text);

    // Typed or pasted text replaces the selection (or goes in at the caret).
    Change insertion(const std::string& text) const;
    // Backspace: the selection, else the character before the caret; nothing at the start.
    std::optional<Change> backwardDeletion() const;
    // Delete: the selection, else the character after the caret; nothing at the end.
    std::optional<Change> forwardDeletion() const;
    // Makes the change; the caret follows the replacement, no selection.
    void apply(const Change& change);

    // Arrow keys: one character, or with `extend` the selection grows. Without `extend` an
    // existing selection collapses to its start (left) or end (right) instead.
    void moveLeft(bool extend);
    void moveRight(bool extend);
    // One word (Ctrl+arrows): to the start of this or the previous word, to the end of this or
    // the next word.
    void moveWordLeft(bool extend);
    void moveWordRight(bool extend);
    void moveToStart(bool extend);
    void moveToEnd(bool extend);
    // The caret to `offset` (moved back to a character boundary, clamped to the text).
    void setCaret(size_t offset, bool extend);
    void selectAll();
    // The run of word characters (or of blanks, or of other marks) around `offset`.
    void selectWordAt(size_t offset);

    // Character boundaries next to `offset`.
    size_t previousBoundary(size_t offset) const;
    size_t nextBoundary(size_t offset) const;

private:
    void place(size_t offset, bool extend);

    std::string m_text;
    size_t m_caret = 0;
    size_t m_anchor = 0;
};

// Number of UTF-8 characters in `text`.
size_t characterCount(const std::string& text);

} // namespace ui

/*
 * Moves a caret and an anchor through UTF-8 text and edits what lies between them. Boundary steps
 * skip continuation bytes, and the word moves, deletions and word selection are built on them.
 * Insertions and deletions come back as a Change and leave the text alone until apply() makes it,
 * so a caller can ask for consent in between. The caret moves end in place(), which either takes
 * the anchor along or leaves it to hold a selection.
 */
#include "Host/UIKit/TextEditing.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {

// Bytes of the form 10xxxxxx follow a lead byte: in "é" (C3 A9), A9 & C0 is 80, so only C3 starts
// a character.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

enum class CharClass { Blank, Word, Mark };

// Letters of any script count as word characters (every byte of a multi-byte character is).
CharClass classOf(char c)
{
    // std::isalnum is undefined for negative values, which a plain char above 0x7F may be.
    auto const byte = static_cast<unsigned char>(c);
    if (byte == ' ' || byte == '\t')
        return CharClass::Blank;
    if (byte >= 0x80 || std::isalnum(byte) || byte == '_')
        return CharClass::Word;
    return CharClass::Mark;
}

} // namespace

size_t characterCount(const std::string& text)
{
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

std::string TextEditing::selectedText() const
{
    return m_text.substr(selectionStart(), selectionEnd() - selectionStart());
}

void TextEditing::setText(std::string text)
{
    m_text = std::move(text);
    m_caret = m_anchor = m_text.size();
}

size_t TextEditing::previousBoundary(size_t offset) const
{
    offset = std::min(offset, m_text.size());
    if (offset == 0)
        return 0;
    --offset;
    // In "aé" (61 C3 A9), offset 3 steps to 2, a continuation byte, then to 1, where the character
    // starts.
    while (offset > 0 && isContinuation(m_text[offset]))
        --offset;
    return offset;
}

size_t TextEditing::nextBoundary(size_t offset) const
{
    if (offset >= m_text.size())
        return m_text.size();
    ++offset;
    while (offset < m_text.size() && isContinuation(m_text[offset]))
        ++offset;
    return offset;
}

TextEditing::Change TextEditing::insertion(const std::string& text) const
{
    return {selectionStart(), selectionEnd() - selectionStart(), text};
}

std::optional<TextEditing::Change> TextEditing::backwardDeletion() const
{
    if (hasSelection())
        return Change{selectionStart(), selectionEnd() - selectionStart(), {}};
    if (m_caret == 0)
        return std::nullopt;
    size_t const from = previousBoundary(m_caret);
    return Change{from, m_caret - from, {}};
}

std::optional<TextEditing::Change> TextEditing::forwardDeletion() const
{
    if (hasSelection())
        return Change{selectionStart(), selectionEnd() - selectionStart(), {}};
    if (m_caret >= m_text.size())
        return std::nullopt;
    return Change{m_caret, nextBoundary(m_caret) - m_caret, {}};
}

void TextEditing::apply(const Change& change)
{
    // The text may have become shorter since the change was described, and std::string::replace
    // throws when the location lies past the end.
    size_t const location = std::min(change.location, m_text.size());
    size_t const length = std::min(change.length, m_text.size() - location);
    m_text.replace(location, length, change.replacement);
    m_caret = m_anchor = location + change.replacement.size();
}

void TextEditing::place(size_t offset, bool extend)
{
    // Takes the offset as given, so callers must pass a character boundary no greater than the
    // text size.
    m_caret = offset;
    if (!extend)
        m_anchor = offset;
}

void TextEditing::moveLeft(bool extend)
{
    if (!extend && hasSelection())
        place(selectionStart(), false);
    else
        place(previousBoundary(m_caret), extend);
}

void TextEditing::moveRight(bool extend)
{
    if (!extend && hasSelection())
        place(selectionEnd(), false);
    else
        place(nextBoundary(m_caret), extend);
}

void TextEditing::moveWordLeft(bool extend)
{
    // First over blanks and marks, then over the word: in "ab, cd" a caret at 4 goes to 2, then to
    // 0.
    size_t offset = m_caret;
    while (offset > 0 && classOf(m_text[previousBoundary(offset)]) != CharClass::Word)
        offset = previousBoundary(offset);
    while (offset > 0 && classOf(m_text[previousBoundary(offset)]) == CharClass::Word)
        offset = previousBoundary(offset);
    place(offset, extend);
}

void TextEditing::moveWordRight(bool extend)
{
    size_t offset = m_caret;
    while (offset < m_text.size() && classOf(m_text[offset]) != CharClass::Word)
        offset = nextBoundary(offset);
    while (offset < m_text.size() && classOf(m_text[offset]) == CharClass::Word)
        offset = nextBoundary(offset);
    place(offset, extend);
}

void TextEditing::moveToStart(bool extend) { place(0, extend); }

void TextEditing::moveToEnd(bool extend) { place(m_text.size(), extend); }

void TextEditing::setCaret(size_t offset, bool extend)
{
    offset = std::min(offset, m_text.size());
    while (offset > 0 && offset < m_text.size() && isContinuation(m_text[offset]))
        --offset;
    place(offset, extend);
}

void TextEditing::selectAll()
{
    m_anchor = 0;
    m_caret = m_text.size();
}

void TextEditing::selectWordAt(size_t offset)
{
    if (m_text.empty())
        return;
    offset = std::min(offset, m_text.size());
    // Past the end, or between a word and what follows it, the character before counts.
    if (offset == m_text.size() || (offset > 0 && classOf(m_text[offset]) != CharClass::Word &&
                                    classOf(m_text[previousBoundary(offset)]) == CharClass::Word))
        offset = previousBoundary(offset);
    // In "ab, cd", offset 2 is the comma after a word, so it became 1 and 0 to 2 gets selected;
    // offset 3 stays and selects just the blank. The end of the text was stepped back too, so the
    // caret has a byte to read here.
    setCaret(offset, false);
    CharClass const kind = classOf(m_text[m_caret]);
    size_t start = m_caret;
    while (start > 0 && classOf(m_text[previousBoundary(start)]) == kind)
        start = previousBoundary(start);
    size_t end = m_caret;
    while (end < m_text.size() && classOf(m_text[end]) == kind)
        end = nextBoundary(end);
    // The caret goes to the end so that extending to the right grows the selection.
    m_anchor = start;
    m_caret = end;
}

} // namespace ui

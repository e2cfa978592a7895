/*
 * Feeds a document held in memory to expat and turns expat's C callbacks into calls on an
 * XMLParserDelegate. parse() keeps a Context on its stack and gives it to expat as user data,
 * which is how the free handler functions reach the delegate. A forbidden entity or an abort goes
 * through Context::stop(), which keeps the reason and makes XML_Parse() fail; parse() then adds
 * the position and reports the error once. m_context is set only around the parsing loop, so
 * abortParsing() has an effect only from within a callback.
 */
#include "Host/Foundation/XMLParser.h"

#include "Host/Foundation/Format.h"

#include <algorithm>
#include <climits>
#include <expat.h>

namespace ns {

namespace {

// Lets a unique_ptr own the parser, so that each way out of parse() frees it.
struct ExpatParserFree
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};
using ExpatParser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ExpatParserFree>;

} // namespace

struct XMLParser::Context
{
    XML_Parser expat = nullptr;
    XMLParserDelegate* delegate = nullptr;
    std::string error; // set by our handlers when they stop the parser
    bool aborted = false;
    // Expat may still report a few events after being stopped; the delegate sees none.
    bool stopped = false;

    XMLParserDelegate* listener() const { return stopped ? nullptr : delegate; }
    void stop(std::string message)
    {
        // The first reason wins; a later stop must not overwrite the message that parse() will
        // report.
        if (stopped)
            return;
        stopped = true;
        error = std::move(message);
        // XML_FALSE makes the stop final, not a pause that can be resumed, so XML_Parse() returns
        // an error.
        XML_StopParser(expat, XML_FALSE);
    }
};

namespace {

XMLParser::Context& contextOf(void* userData) { return *static_cast<XMLParser::Context*>(userData); }

void XMLCALL onStart(void* userData, const XML_Char* name, const XML_Char** attributes)
{
    auto* delegate = contextOf(userData).listener();
    if (!delegate)
        return;
    std::map<std::string, std::string> map;
    // Expat passes names and values in turn, closed by a null: "id", "7", null gives the one entry
    // id = 7.
    for (const XML_Char** a = attributes; a && a[0]; a += 2)
        map.emplace(a[0], a[1] ? a[1] : "");
    delegate->didStartElement(name, map);
}

void XMLCALL onEnd(void* userData, const XML_Char* name)
{
    if (auto* delegate = contextOf(userData).listener())
        delegate->didEndElement(name);
}

void XMLCALL onCharacters(void* userData, const XML_Char* text, int length)
{
    auto* delegate = contextOf(userData).listener();
    // The text is not null-terminated, so its length has to be passed on to the string.
    if (delegate && length > 0)
        delegate->foundCharacters(std::string(text, static_cast<size_t>(length)));
}

// Fails the parse at the declaration itself, before any reference to the entity could be expanded.
void XMLCALL onEntityDeclaration(void* userData, const XML_Char* name, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*)
{
    contextOf(userData).stop(ns::format("entity declarations are not allowed (\"%s\")", name ? name : ""));
}

// Without this, a reference to an undeclared or external entity is reported and dropped;
// expat itself never opens external entities (it needs a handler to do so).
void XMLCALL onSkippedEntity(void* userData, const XML_Char* name, int)
{
    contextOf(userData).stop(ns::format("undefined entity \"%s\"", name ? name : ""));
}

} // namespace

XMLParser::XMLParser(XMLParserDelegate* delegate) : m_delegate(delegate) {}

XMLParser::~XMLParser() = default;

bool XMLParser::parse(std::string_view text)
{
    return parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool XMLParser::parse(std::span<const std::uint8_t> bytes)
{
    m_error.clear();
    // With a null encoding expat works it out from the document itself.
    ExpatParser expat(XML_ParserCreate(nullptr));
    if (!expat) {
        m_error = "out of memory";
        if (m_delegate)
            m_delegate->parseErrorOccurred(m_error);
        return false;
    }
    Context context;
    context.expat = expat.get();
    context.delegate = m_delegate;
    XML_SetUserData(expat.get(), &context);
    XML_SetElementHandler(expat.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(expat.get(), onCharacters);
    XML_SetEntityDeclHandler(expat.get(), onEntityDeclaration);
    XML_SetSkippedEntityHandler(expat.get(), onSkippedEntity);
    XML_SetParamEntityParsing(expat.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    m_context = &context;
    bool ok = true;
    size_t offset = 0;
    // The body runs at least once, so empty input still reaches expat as a final piece and is
    // reported as an error instead of passing as well-formed.
    do {
        // XML_Parse() takes its length as an int, so a larger document goes in as several pieces.
        // Only the last is marked final, which lets expat complain about elements left open.
        size_t chunk = std::min(bytes.size() - offset, static_cast<size_t>(INT_MAX / 2));
        bool last = offset + chunk == bytes.size();
        auto status = XML_Parse(expat.get(), reinterpret_cast<const char*>(bytes.data() + offset),
                                static_cast<int>(chunk), last ? XML_TRUE : XML_FALSE);
        offset += chunk;
        if (status != XML_STATUS_OK) {
            ok = false;
            break;
        }
    } while (offset < bytes.size());
    m_context = nullptr;

    if (ok)
        return true;
    // After our own stop expat knows only that it was aborted, so the reason kept in the context
    // is more exact. The position must be read while the parser still exists.
    std::string cause = context.stopped ? context.error : std::string(XML_ErrorString(XML_GetErrorCode(expat.get())));
    m_error = ns::format("line %lu, column %lu: %s", static_cast<unsigned long>(XML_GetCurrentLineNumber(expat.get())),
                         static_cast<unsigned long>(XML_GetCurrentColumnNumber(expat.get())), cause.c_str());
    if (m_delegate)
        m_delegate->parseErrorOccurred(m_error);
    return false;
}

void XMLParser::abortParsing()
{
    // Without a running parse there is nothing to stop, and after an earlier stop the first reason
    // stays.
    if (!m_context || m_context->stopped)
        return;
    m_context->aborted = true;
    m_context->stop("parsing aborted");
}

} // namespace ns

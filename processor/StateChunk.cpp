#include "StateChunk.h"

#include "StrictUtf8.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace TVL
{

namespace
{
// The names JUCE's parameter state gives its children and their attributes.
const juce::Identifier parameterType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");

// Attributes that JUCE's value tree would decode into binary data of any size.
constexpr std::string_view binaryAttributePrefix = "base64:";

bool isXmlSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8 (std::string& out, uint32_t c)
{
    if (c < 0x80)
        out += (char) c;
    else if (c < 0x800)
        out += { (char) (0xc0 | (c >> 6)), (char) (0x80 | (c & 0x3f)) };
    else if (c < 0x10000)
        out += { (char) (0xe0 | (c >> 12)), (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
    else
        out += { (char) (0xf0 | (c >> 18)), (char) (0x80 | ((c >> 12) & 0x3f)),
                 (char) (0x80 | ((c >> 6) & 0x3f)), (char) (0x80 | (c & 0x3f)) };
}

// An attribute value between its quotes with its references replaced, on a
// start tag that expat has found well formed.
bool decodeAttributeValue (std::string_view raw, std::string& out)
{
    static constexpr std::pair<std::string_view, char> namedReferences[] = {
        { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' }
    };

    for (size_t i = 0; i < raw.size();)
    {
        if (raw[i] != '&')
        {
            const auto next = std::min (raw.find ('&', i), raw.size());
            out.append (raw.substr (i, next - i));
            i = next;
            continue;
        }

        const auto end = raw.find (';', i);

        if (end == std::string_view::npos)
            return false;

        const auto name = raw.substr (i + 1, end - i - 1);
        i = end + 1;

        if (! name.empty() && name[0] == '#')
        {
            const bool hex = name.size() > 1 && name[1] == 'x';
            const auto digits = std::string (name.substr (hex ? 2 : 1));
            appendUtf8 (out, (uint32_t) std::strtoul (digits.c_str(), nullptr, hex ? 16 : 10));
            continue;
        }

        const auto* named = std::find_if (std::begin (namedReferences), std::end (namedReferences),
                                          [name] (const auto& reference) { return reference.first == name; });

        if (named == std::end (namedReferences))
            return false;

        out += named->second;
    }

    return true;
}

// Builds the tree from expat's events and refuses, by stopping the parser,
// everything a saved state does not hold.
class TreeBuilder
{
public:
    TreeBuilder (XML_Parser p, const char* t, size_t s, const juce::Identifier& type)
        : parser (p), text (t), size (s), rootType (type)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, startElement, endElement);
        XML_SetStartDoctypeDeclHandler (parser, startDoctype);
        XML_SetProcessingInstructionHandler (parser, processingInstruction);
    }

    bool wasRefused() const { return refused; }
    const juce::ValueTree& getRoot() const { return root; }

private:
    static void XMLCALL startElement (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (self)->guarded ([&] (TreeBuilder& builder) { return builder.start (name, attributes); });
    }

    // Expat may still report the end of an element whose start was refused.
    static void XMLCALL endElement (void* self, const XML_Char*)
    {
        auto& builder = *static_cast<TreeBuilder*> (self);

        if (! builder.refused)
            builder.open.pop_back();
    }

    // A document type declaration can define entities, which JUCE's parser
    // expanded without limit; a saved state has none.
    static void XMLCALL startDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (self)->refuse();
    }

    // Expat reports the leading XML declaration separately; any other
    // processing instruction is foreign to a saved state.
    static void XMLCALL processingInstruction (void* self, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->refuse();
    }

    // No exception may unwind through expat's C frames.
    template <typename Step>
    void guarded (Step&& step)
    {
        try
        {
            if (! refused && ! step (*this))
                refuse();
        }
        catch (...)
        {
            refuse();
        }
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool start (const XML_Char* name, const XML_Char** attributes)
    {
        if (++numElements > StateChunk::maxElements || (int) open.size() >= StateChunk::maxDepth)
            return false;

        if (open.empty() && ! juce::String::fromUTF8 (name).equalsIgnoreCase (rootType.toString()))
            return false;

        juce::ValueTree element { juce::Identifier (name) };

        if (! readAttributes (attributes, element))
            return false;

        if (open.empty())
            root = element;
        else
            open.back().appendChild (element, nullptr);

        open.push_back (element);
        return true;
    }

    // Expat turns tabs and line ends inside attribute values into spaces, as
    // XML says; the state's reader always kept them, so the values are taken
    // from the start tag itself. Expat has checked the tag; the names found
    // here must still agree with its own.
    bool readAttributes (const XML_Char** attributes, juce::ValueTree& element)
    {
        const auto offset = XML_GetCurrentByteIndex (parser);
        const auto length = XML_GetCurrentByteCount (parser);

        if (offset < 0 || length <= 0 || (size_t) offset + (size_t) length > size)
            return false;

        const std::string_view tag (text + offset, (size_t) length);
        size_t i = 1;

        while (i < tag.size() && ! isXmlSpace (tag[i]) && tag[i] != '/' && tag[i] != '>')
            ++i;

        for (int n = 0; attributes[2 * n] != nullptr; ++n)
        {
            const std::string_view name (attributes[2 * n]);

            if (n >= StateChunk::maxAttributesPerElement || ++numAttributes > StateChunk::maxAttributes
                || name.substr (0, binaryAttributePrefix.size()) == binaryAttributePrefix)
                return false;

            while (i < tag.size() && isXmlSpace (tag[i]))
                ++i;

            if (tag.substr (i, name.size()) != name)
                return false;

            const auto quote = tag.find_first_of ("\"'", i + name.size());
            const auto end = quote == std::string_view::npos ? quote : tag.find (tag[quote], quote + 1);

            if (end == std::string_view::npos)
                return false;

            std::string value;

            if (! decodeAttributeValue (tag.substr (quote + 1, end - quote - 1), value))
                return false;

            element.setProperty (juce::Identifier (attributes[2 * n]),
                                 juce::String::fromUTF8 (value.data(), (int) value.size()), nullptr);
            i = end + 1;
        }

        return true;
    }

    XML_Parser parser;
    const char* text;
    size_t size;
    const juce::Identifier& rootType;
    std::vector<juce::ValueTree> open;
    juce::ValueTree root;
    int numElements = 0;
    int numAttributes = 0;
    bool refused = false;
};

// A text that stops inside the root's end tag has always counted as complete
// (a length field one short cuts the final '>'); this is what completes it.
std::string restOfCutEndTag (std::string_view text, const std::string& rootName)
{
    const auto start = text.rfind ("</");

    if (start == std::string_view::npos)
        return {};

    const auto tail = text.substr (start + 2);

    if (tail.size() <= rootName.size() && std::string_view (rootName).substr (0, tail.size()) == tail)
        return rootName.substr (tail.size()) + ">";

    if (tail.substr (0, rootName.size()) == rootName
        && std::all_of (tail.begin() + (std::ptrdiff_t) rootName.size(), tail.end(), isXmlSpace))
        return ">";

    return {};
}
} // namespace

void StateChunk::write (const juce::ValueTree& state, juce::MemoryBlock& destData)
{
    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

juce::ValueTree StateChunk::read (const void* data, int sizeInBytes, const juce::Identifier& rootType)
{
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto textLength = (int32_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (textLength <= 0)
        return {};

    // The text ends at its first zero byte, as a string does.
    const auto* text = static_cast<const char*> (data) + headerSize;
    const auto* countedEnd = text + std::min (sizeInBytes - headerSize, textLength);
    return readText (text, (size_t) (std::find (text, countedEnd, '\0') - text), rootType);
}

juce::ValueTree StateChunk::readText (const char* text, size_t size, const juce::Identifier& rootType)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    if (size == 0 || size > (size_t) INT_MAX || ! isStrictUtf8 (bytes, bytes + size))
        return {};

    // The encoding is given, so that a declaration naming another one changes
    // nothing: the text has always been read as UTF-8.
    const std::unique_ptr<XML_ParserStruct, void (*) (XML_Parser)> parser (XML_ParserCreate ("UTF-8"), XML_ParserFree);

    if (parser == nullptr)
        return {};

    TreeBuilder builder (parser.get(), text, size, rootType);

    if (XML_Parse (parser.get(), text, (int) size, XML_FALSE) != XML_STATUS_OK || builder.wasRefused())
        return {};

    const auto rest = builder.getRoot().isValid()
                        ? restOfCutEndTag ({ text, size }, builder.getRoot().getType().toString().toStdString())
                        : std::string();

    if (XML_Parse (parser.get(), rest.data(), (int) rest.size(), XML_TRUE) != XML_STATUS_OK || builder.wasRefused())
        return {};

    return builder.getRoot();
}

void StateChunk::restore (juce::AudioProcessorValueTreeState& parameterState, juce::ValueTree newState,
                          const juce::StringArray& parameterIds)
{
    auto unnamed = parameterIds;
    unnamed.sort (false);

    // JUCE's parameter state binds a parameter to any child whose "id" names
    // it, whatever the child's type; other children keep such an id, hidden
    // from it while the tree is handed over.
    std::vector<std::pair<juce::ValueTree, juce::var>> hiddenIds;

    for (auto child : newState)
    {
        const auto id = child.getProperty (idProperty).toString();

        if (! parameterIds.contains (id))
            continue;

        if (! child.hasType (parameterType))
        {
            hiddenIds.emplace_back (child, child.getProperty (idProperty));
            child.setProperty (idProperty, {}, nullptr);
            continue;
        }

        unnamed.removeString (id);

        // The parameters' ranges do not limit NaN; such a value counts as missing.
        if (child.hasProperty (valueProperty) && std::isnan ((double) child.getProperty (valueProperty)))
            child.removeProperty (valueProperty, nullptr);
    }

    // The parameter state would add a bare child for every parameter that the
    // restored tree does not name and so reset it to its default; a child
    // holding the current value keeps it instead.
    for (const auto& id : unnamed)
    {
        juce::ValueTree child (parameterType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, parameterState.getRawParameterValue (id)->load(), nullptr);
        newState.appendChild (child, nullptr);
    }

    parameterState.replaceState (newState);

    for (auto& [child, id] : hiddenIds)
        child.setProperty (idProperty, id, nullptr);
}

} // namespace TVL

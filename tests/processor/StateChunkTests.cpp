// The state chunk's reader on its own: which texts it accepts and the tree it
// yields for them.
#include "StateChunk.h"
#include "StateTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace TVL::test
{
namespace
{

const juce::Identifier okType ("OK");

juce::ValueTree readText (const std::string& text)
{
    return StateChunk::readText (text.data(), text.size(), okType);
}

// The root and levels - 1 elements inside it; the decorated form hides end
// tags in quotes, comments and sections, none of which counts.
std::string nested (int levels, const std::string& open = "<a>")
{
    // The root is level 1, so 3 levels put two elements inside it, one within the other. levels
    // must be at least 1: repeated() turns a negative count into a huge size to reserve.
    return "<OK>" + repeated (open, levels - 1) + repeated ("</a>", levels - 1) + "</OK>";
}

// A reader that took the '/>' in x, or the end tag in the comment or the section, for a real end
// would count too few levels and accept a text that is too deep. A bare '<' in a value is refused,
// hence the reference in y; a bare '>' may stand there.
const std::string decoratedOpen = R"(<a x='/>' y="&lt;/b>"><!-- </a> --><![CDATA[</a>]]>)";

std::string withElements (int count)
{
    // The count includes the root. The elements are siblings, so the depth stays at 2 and only the
    // element limit is in play.
    return "<OK>" + repeated ("<a/>", count - 1) + "</OK>";
}

std::string withAttributes (int count, int perElement)
{
    // Names run on through the elements: 5 attributes at 2 per element give x0 and x1, x2 and x3,
    // then x4. A name repeated within one element would be refused as a duplicate whatever the
    // count. perElement must be positive, or the loop never ends.
    std::string text = "<OK>";
    for (int done = 0; done < count; done += perElement)
    {
        text += "<a";
        for (int i = done; i < std::min (count, done + perElement); ++i)
            text += " x" + std::to_string (i) + "=\"1\"";
        text += "/>";
    }
    return text + "</OK>";
}

std::string inRoot (const std::string& body)
{
    return "<OK>" + body + "</OK>";
}

// Texts that a state of ours never holds, or that JUCE's parser misread, and
// the limits that keep restoring and saving again linear in the text.
TEST (StateChunkText, RefusesWhatNoSavedStateHolds)
{
    // Some of the malformed bytes worked out: C0 BC would decode to 3C, the '<', in two bytes
    // where one is enough; ED A0 80 to D800, the first surrogate; F4 90 80 80 to 110000, one past
    // the last code point. The limit cases exceed their limit by exactly one.
    const std::pair<const char*, std::string> refused[] = {
        { "document type", "<!DOCTYPE OK><OK/>" },
        { "recursive entity", "<!DOCTYPE OK [<!ENTITY a \"&xa;\">]><OK>&a;</OK>" },
        { "entity in a value", R"(<!DOCTYPE OK [<!ENTITY v "0.9">]><OK><PARAM id="Tune" value="&v;"/></OK>)" },
        { "undeclared entity", inRoot (R"(<PARAM id="Tune" value="&v;"/>)") },
        { "predefined entity in other case", inRoot (R"(<NOTE text="&AMP;"/>)") },
        { "processing instruction before the root", "<?x?><OK/>" },
        { "processing instruction in the root", "<OK> <?x?>a</OK>" },
        { "processing instruction after the root", "<OK/><?x?>" },
        { "declaration not at the start", " <?xml version=\"1.0\"?><OK/>" },
        { "overlong '<'", "<OK>" + repeated ("\xc0\xbc" "a>", 3) + "</OK>" },
        { "overlong zero", "<OK>&\xc0\x80;<?" "?>=</OK>" },
        { "overlong in a value", inRoot ("<NOTE text=\"" + repeated ("\xc1\xad", 64) + "\"/>") },
        { "overlong three-byte form", inRoot ("<NOTE text=\"\xe0\x80\xbc\"/>") },
        { "overlong four-byte form", inRoot ("<NOTE text=\"\xf0\x80\x80\xbc\"/>") },
        { "surrogate", inRoot ("<NOTE text=\"\xed\xa0\x80\"/>") },
        { "above U+10FFFF", inRoot ("<NOTE text=\"\xf4\x90\x80\x80\"/>") },
        { "lone continuation byte", inRoot ("<NOTE text=\"\x80\"/>") },
        { "cut sequence", "<OK><NOTE text=\"\xe2\x82\"/></OK>" },
        { "cut sequence in a comment", "<OK><!-- \xf0\x9f\xa5 --></OK>" },
        { "binary attribute", "<OK base64:a=\"-1.\"/>" },
        { "binary attribute in a child", inRoot (R"(<PARAM id="Tune" base64:value="AAAA"/>)") },
        { "duplicate attribute", inRoot (R"(<PARAM id="Mix" value="nan" value="nan"/>)") },
        { "too deep", nested (StateChunk::maxDepth + 1) },
        { "too deep, with decoys", nested (StateChunk::maxDepth + 1, decoratedOpen) },
        { "too many elements", withElements (StateChunk::maxElements + 1) },
        { "too many attributes in an element", withAttributes (StateChunk::maxAttributesPerElement + 1, StateChunk::maxAttributesPerElement + 1) },
        { "too many attributes in all", withAttributes (StateChunk::maxAttributes + 1, StateChunk::maxAttributesPerElement) },
        { "other root", "<STATE/>" },
        { "two roots", "<OK/><OK/>" },
        { "text after the root", "<OK/>x" },
        { "'<' in a value", inRoot (R"(<NOTE text="</a>"/>)") },
        { "mismatched end tag", "<OK><a></b></OK>" },
        { "cut end tag of another element", "<OK><a></" },
        { "end tag cut with another name", "<OK></OX" },
        { "cut start tag", "<OK><PARAM id=\"Tune\"" },
        { "empty", "" },
        { "no element", "<!-- only a comment -->" },
    };

    for (const auto& [what, text] : refused)
        EXPECT_FALSE (readText (text).isValid()) << what;
}

// Each text sits exactly on a limit and its refused counterpart above goes one past it, so a check
// that moves by one fails one of the two tests.
TEST (StateChunkText, AcceptsUpToEachLimit)
{
    const std::pair<const char*, std::string> accepted[] = {
        { "deepest nesting", nested (StateChunk::maxDepth) },
        { "deepest nesting, with decoys", nested (StateChunk::maxDepth, decoratedOpen) },
        { "most elements", withElements (StateChunk::maxElements) },
        { "most attributes in an element", withAttributes (StateChunk::maxAttributesPerElement, StateChunk::maxAttributesPerElement) },
        { "most attributes in all", withAttributes (StateChunk::maxAttributes, StateChunk::maxAttributesPerElement) },
    };

    for (const auto& [what, text] : accepted)
        EXPECT_TRUE (readText (text).isValid()) << what;
}

// For well-formed text, the tree is the one JUCE's parser and value tree gave:
// root attributes, unknown children, nesting and order kept, attribute values
// exactly as they stand between their quotes with references replaced, text,
// comments and sections dropped. (JUCE's parser runs here on trusted text.)
TEST (StateChunkText, YieldsTheTreeJuceGaveForWellFormedText)
{
    // The reference to 1F941 in the fourth text and the bytes F0 9F A5 81 in the fifth are the
    // same character, written in two ways.
    const std::string texts[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?> <OK><PARAM id="Attack" value="0.0"/><PARAM id="Tune" value="0.604"/></OK>)",
        R"(<OK version="4" name="a b"><PARAM id="Later" value="1"/><NOTE><PARAM id="Tune" value="0.1"/></NOTE><PARAM id="Mix"/></OK>)",
        "<OK><NOTE text=\"tab\there, line\r\nend\nand\rreturn\" other='single \"quoted\"'\n\tlast = \"x\"/></OK>",
        R"(<OK><NOTE text="&lt;&gt;&amp;&quot;&apos; &#65;&#x42;&#x1F941;&#10;&#13;&#9;"/></OK>)",
        "<OK><NOTE text=\"Gr\xc3\xbc\xc3\x9f\xe2\x82\xac \xf0\x9f\xa5\x81\"/></OK>",
        "<OK>text<!-- comment --><![CDATA[<PARAM id=\"Tune\" value=\"1\"/>]]><PARAM id=\"Tune\" value=\"0.5\">more</PARAM>\n</OK>\n",
        R"(<?xml version="1.0" encoding="ISO-8859-1"?><!-- before --><OK/><!-- after -->)",
        "<ok><PARAM id=\"Tune\" value=\"0.5\"></PARAM></ok>",
    };

    for (const auto& text : texts)
    {
        const auto tree = readText (text);
        // An invalid tree prints as an empty string, so without this stop two failed readings
        // would compare as equal.
        ASSERT_TRUE (tree.isValid()) << text;
        EXPECT_EQ (tree.toXmlString(), juce::ValueTree::fromXml (juce::String::fromUTF8 (text.data(), (int) text.size())).toXmlString()) << text;
    }

    // A parser that normalises attribute values as XML describes would turn the tab and the line
    // break into spaces; here they must survive.
    const auto raw = readText ("<OK><NOTE text=\"a\tb\r\nc\"/></OK>");
    EXPECT_EQ (raw.getChild (0)["text"].toString(), "a\tb\r\nc");
}

// A length field one short cuts the root's end tag; JUCE's parser did not
// insist on it, and chunks counted that way keep loading.
TEST (StateChunkText, RootEndTagCutShortStillCompletesTheText)
{
    const std::string body = R"(<OK><PARAM id="Tune" value="0.5"/>)";

    // Each end stops before the '>'; the child count shows that the content ahead of the cut is
    // kept.
    for (const auto& end : { "</OK", "</O", "</", "</OK \t" })
    {
        const auto tree = readText (body + end);
        ASSERT_TRUE (tree.isValid()) << end;
        EXPECT_EQ (tree.getNumChildren(), 1) << end;
    }

    EXPECT_EQ (readText ("<ok></o").getType().toString(), "ok");
}

TEST (StateChunkText, RootNameComparesWithoutCase)
{
    EXPECT_EQ (readText ("<ok/>").getType().toString(), "ok");
    EXPECT_EQ (readText ("<Ok/>").getType().toString(), "Ok");
    EXPECT_FALSE (readText ("<OKAY/>").isValid());
}

TEST (StateChunkHeader, TextIsCountedAndEndsAtTheFirstZero)
{
    // The length is a parameter of its own so that it can contradict the text. It is written
    // lowest byte first: 13 becomes 0D 00 00 00. No zero is added at the end, so a test places one
    // where it needs it.
    const auto chunk = [] (const std::string& text, uint32_t length)
    {
        std::string bytes = "VC2!";
        for (int shift = 0; shift < 32; shift += 8)
            bytes += (char) (length >> shift);
        return bytes + text;
    };
    const auto read = [] (const std::string& bytes) { return StateChunk::read (bytes.data(), (int) bytes.size(), okType); };
    const std::string text = "<OK><a/></OK>";

    EXPECT_TRUE (read (chunk (text, (uint32_t) text.size())).isValid());
    // The count of 100 runs past the 18 bytes there are; the zero ends the text before the junk,
    // which would otherwise be text after the root.
    EXPECT_TRUE (read (chunk (text + std::string (1, '\0') + "junk", 100)).isValid());
    // Here no zero separates the junk, so the count of 13 alone keeps it out.
    EXPECT_TRUE (read (chunk (text + "junk", (uint32_t) text.size())).isValid());
    // 13 - 5 leaves 8 bytes, the root's start tag and its child, with nothing of the end tag; a
    // cut of up to 3 would still load.
    EXPECT_FALSE (read (chunk (text, (uint32_t) text.size() - 5)).isValid());
    EXPECT_FALSE (read (chunk (text, 0)).isValid());
    EXPECT_FALSE (read (chunk (text, 0x80000000u)).isValid());
    // A zero in front makes the text empty, whatever follows it.
    EXPECT_FALSE (read (chunk (std::string (1, '\0') + text, 100)).isValid());
    EXPECT_FALSE (read ("VC1!" + chunk (text, 100).substr (4)).isValid());
    EXPECT_FALSE (read (chunk ("", 100)).isValid());
    EXPECT_FALSE (StateChunk::read (nullptr, 100, okType).isValid());
}

} // namespace
} // namespace TVL::test

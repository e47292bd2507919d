/*
 * Builds and reads small XML texts on top of libxml2. The writer streams into a memory buffer held
 * in its State, turns each negative libxml result into an XmlException, and Finish copies the
 * bytes out. The reader lets libxml build a whole tree, refuses one with a document type, copies
 * the root recursively into XmlElement values and frees the tree, so the result holds no pointer
 * into libxml memory. Both sides run the one-time parser initialisation first.
 */
#include "Platform/ScriptRuntime/XmlText.h"

#include <climits>
#include <mutex>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"

namespace System::Xml
{
namespace
{
void XmlTextInitOnce()
{
    // Writers and readers may start on several threads at once: one runs the initialisation and
    // the others wait here until it is done.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

// The pointer is borrowed from the string and ends with it. libxml reads up to the first zero
// byte, so text after an embedded zero is not seen.
const xmlChar* XmlTextChars(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Null becomes the empty text, which covers an attribute without a value node and a text node
// without content.
std::string XmlTextString(const xmlChar* text) { return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string(); }

// Fills one element and recurses into its child elements, so the call depth follows the nesting of
// the document. Parse does not ask for XML_PARSE_HUGE, which leaves libxml's own nesting limit in
// force.
void XmlTextConvert(const xmlNode* node, XmlElement& element)
{
    element.name = XmlTextString(node->name);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next)
    {
        // libxml allocates this string for the caller, so it is copied first and then released
        // with xmlFree.
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        element.attributes.emplace_back(XmlTextString(attribute->name), XmlTextString(value));
        xmlFree(value);
    }
    // For <a>x<b>y</b>z</a> the element a gets the text "xz" and one child b with the text "y".
    // Comments and processing instructions match neither branch and are skipped.
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
    {
        if (child->type == XML_ELEMENT_NODE)
        {
            // The child is added empty and filled in place, which avoids copying its subtree. The
            // reference stays valid because the recursion grows only the child's own vectors.
            element.children.emplace_back();
            XmlTextConvert(child, element.children.back());
        }
        else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            element.text += XmlTextString(child->content);
    }
}
} // namespace

struct XmlTextWriter::State
{
    // The writer puts its output into this buffer, so the buffer must outlive it.
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    // Set by Finish. From then on the write methods throw InvalidOperationException.
    bool finished = false;
};

XmlTextWriter::XmlTextWriter() : m_State(std::make_unique<State>())
{
    XmlTextInitOnce();
    m_State->buffer = xmlBufferCreate();
    if (m_State->buffer != nullptr)
        m_State->writer = xmlNewTextWriterMemory(m_State->buffer, 0);
    // A failed buffer leaves the writer null as well, so this one test catches a failure of any of
    // the three steps.
    if (m_State->writer == nullptr || xmlTextWriterStartDocument(m_State->writer, "1.0", "UTF-8", nullptr) < 0)
    {
        // The destructor does not run for a constructor that throws.
        if (m_State->writer != nullptr)
            xmlFreeTextWriter(m_State->writer);
        if (m_State->buffer != nullptr)
            xmlBufferFree(m_State->buffer);
        throw XmlException("The XML writer cannot be made.");
    }
}

XmlTextWriter::~XmlTextWriter()
{
    // The writer goes first: freeing it can still flush output into the buffer.
    if (m_State->writer != nullptr)
        xmlFreeTextWriter(m_State->writer);
    if (m_State->buffer != nullptr)
        xmlBufferFree(m_State->buffer);
}

void XmlTextWriter::Check(int result, const char* what)
{
    // The libxml writer functions give the number of bytes written, or -1 on failure, so zero is a
    // success.
    if (result < 0)
        throw XmlException(std::string("The XML writer cannot write ") + what + ".");
}

void XmlTextWriter::WriteStartElement(const std::string& name)
{
    if (m_State->finished)
        throw InvalidOperationException("The XML document is finished.");
    Check(xmlTextWriterStartElement(m_State->writer, XmlTextChars(name)), "an element");
}

void XmlTextWriter::WriteAttributeString(const std::string& name, const std::string& value)
{
    if (m_State->finished)
        throw InvalidOperationException("The XML document is finished.");
    // libxml accepts an attribute only while the start tag is still open. After a text or a child
    // element the call fails and Check throws.
    Check(xmlTextWriterWriteAttribute(m_State->writer, XmlTextChars(name), XmlTextChars(value)), "an attribute");
}

void XmlTextWriter::WriteString(const std::string& text)
{
    if (m_State->finished)
        throw InvalidOperationException("The XML document is finished.");
    // libxml escapes markup characters here, so callers pass plain text.
    Check(xmlTextWriterWriteString(m_State->writer, XmlTextChars(text)), "a text");
}

void XmlTextWriter::WriteElementString(const std::string& name, const std::string& text)
{
    // Each step makes its own checks. If the text fails, the exception leaves the element started
    // and not ended.
    WriteStartElement(name);
    WriteString(text);
    WriteEndElement();
}

void XmlTextWriter::WriteEndElement()
{
    if (m_State->finished)
        throw InvalidOperationException("The XML document is finished.");
    Check(xmlTextWriterEndElement(m_State->writer), "the end of an element");
}

std::string XmlTextWriter::Finish()
{
    // A second call skips the closing steps and gives the same text again.
    if (!m_State->finished)
    {
        Check(xmlTextWriterEndDocument(m_State->writer), "the end of the document");
        // Moves whatever the writer still holds into the buffer, which is read directly below.
        xmlTextWriterFlush(m_State->writer);
        m_State->finished = true;
    }
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(m_State->buffer)), static_cast<size_t>(xmlBufferLength(m_State->buffer)));
}

const XmlElement* XmlElement::FindChild(const std::string& childName) const
{
    // Looks at direct children only, with an exact, case-sensitive comparison. The pointer leads
    // into this element and is good only while its children stay unchanged.
    for (const XmlElement& child : children)
        if (child.name == childName)
            return &child;
    return nullptr;
}

const std::string* XmlElement::FindAttribute(const std::string& attributeName) const
{
    for (const auto& attribute : attributes)
        if (attribute.first == attributeName)
            return &attribute.second;
    return nullptr;
}

XmlElement XmlTextReader::Parse(const std::string& text)
{
    XmlTextInitOnce();
    // libxml takes the length as an int, so a longer text must be refused before the cast below.
    if (text.size() > static_cast<size_t>(INT_MAX))
        throw XmlException("The XML text is too long.");
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr)
        throw XmlException("The XML reader cannot be made.");
    // No network, no messages on the console; entities are not substituted and no external subset is
    // loaded, and a document with a document type is refused below.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document = xmlCtxtReadMemory(context, text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
    if (document == nullptr)
    {
        // The error record belongs to the context, so its text is copied into the message before
        // the context is freed.
        const xmlError* error = xmlCtxtGetLastError(context);
        std::string message = "The XML text cannot be read";
        if (error != nullptr && error->message != nullptr)
        {
            std::string detail = error->message;
            while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
                detail.pop_back();
            message += " (line " + std::to_string(error->line) + ": " + detail + ")";
        }
        xmlFreeParserCtxt(context);
        throw XmlException(message + ".");
    }
    // The document does not depend on the context. From here on each way out has to free the
    // document itself.
    xmlFreeParserCtxt(context);
    if (document->intSubset != nullptr || document->extSubset != nullptr)
    {
        xmlFreeDoc(document);
        throw XmlException("The XML text declares a document type, which is not accepted.");
    }
    const xmlNode* root = xmlDocGetRootElement(document);
    if (root == nullptr)
    {
        xmlFreeDoc(document);
        throw XmlException("The XML text has no root element.");
    }
    XmlElement element;
    XmlTextConvert(root, element);
    xmlFreeDoc(document);
    return element;
}
} // namespace System::Xml

SCRIPT_REGISTER_CLASS(System::Xml::XmlException, "corlib.dll", "System.Xml", "XmlException")
{
    c.Base<System::SystemException>();
}

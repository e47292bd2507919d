#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"

// A small XML text writer and reader for the script side's stored texts (the player preferences hold
// some as XML). The writer makes a whole document element by element; the reader parses one into a
// tree of elements. Both run on the calling thread; neither touches the network or the file system.
namespace System::Xml
{
// A document that cannot be read: the parser's message with its line.
SCRIPT_EXCEPTION_CLASS(XmlException, SystemException);

class XmlTextWriter
{
public:
    // Starts the document with its declaration.
    XmlTextWriter();
    ~XmlTextWriter();
    XmlTextWriter(const XmlTextWriter&) = delete;
    XmlTextWriter& operator=(const XmlTextWriter&) = delete;

    void WriteStartElement(const std::string& name);
    // On the element just started, before its content.
    void WriteAttributeString(const std::string& name, const std::string& value);
    void WriteString(const std::string& text);
    // An element holding only the text.
    void WriteElementString(const std::string& name, const std::string& text);
    void WriteEndElement();
    // Closes every open element and gives the document's text; the writer takes nothing more after.
    std::string Finish();

private:
    struct State;
    void Check(int result, const char* what);
    std::unique_ptr<State> m_State;
};

// One element as read: its name, attributes in document order, the text directly inside it (text and
// character-data sections joined, markup between them left out) and its child elements in order.
struct XmlElement
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<XmlElement> children;

    // The first child of the name, or null.
    const XmlElement* FindChild(const std::string& childName) const;
    // The attribute's value, or null when the element has none of the name.
    const std::string* FindAttribute(const std::string& attributeName) const;
};

class XmlTextReader
{
public:
    // The document's root element. A text that is not well-formed XML, or that declares a document
    // type (its entities could expand without bound or name outside files), raises XmlException.
    static XmlElement Parse(const std::string& text);
};
} // namespace System::Xml

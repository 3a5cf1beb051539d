#pragma once
// The XML document model that every file of the system goes through: documents and node handles over
// pugixml, with the rules the files rely on (element text, child selection by name, detached
// elements that are appended when complete, files written with a fixed declaration line).
//
// Handles share their document: a Node keeps its document alive, so a node outlives the Document
// handle it came from, and no operation frees a node that a handle may still refer to.
// Operations that cannot be carried out (a null node used, an invalid name, an append that would
// break the tree) throw plat::ComError.

#include "platform/core/ComError.h"

#include <pugixml.hpp>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat::xml {

namespace detail {
struct DocumentData;
}

class Document;
class ChildRange;

// A handle to one node (element, text, ...) of a document, or a null handle. Like a pointer, a
// const handle still lets its node be changed.
// Every operation on a null handle throws ComError, except the tests IsNull, operator bool,
// IsElement and comparison.
class Node {
public:
    Node() = default;

    bool IsNull() const { return !m_node; }
    explicit operator bool() const { return !IsNull(); }
    bool IsElement() const { return m_node.type() == pugi::node_element; }

    // The node name: the qualified tag of an element, "#text", "#cdata-section", "#comment" or
    // "#document" for the other kinds.
    std::string Name() const;
    // The tag without its namespace prefix (case kept); empty for nodes that are not elements.
    std::string BaseName() const;

    Document OwnerDocument() const;
    // The parent element or document; null for the document node and for detached elements.
    Node Parent() const;
    // Any kind of node, in document order.
    Node FirstChild() const;
    Node NextSibling() const;
    // For range-for over the child nodes in document order.
    ChildRange Children() const;

    // The first child element with exactly this tag; null when there is none or this node cannot
    // have children. An invalid name throws.
    Node FirstChildElement(std::string_view name) const;

    // Attributes of elements; other nodes have none.
    bool HasAttribute(std::string_view name) const;
    std::optional<std::string> Attribute(std::string_view name) const;
    // Adds or replaces; throws on a node that is not an element or an invalid name.
    void SetAttribute(std::string_view name, std::string_view value) const;

    // The concatenated text of all text below the node in document order, untrimmed.
    std::string Text() const;
    // Replaces the node's content by this text (no text node for an empty text).
    void SetText(std::string_view text) const;

    // Moves the child (a detached node, or a node elsewhere in the same document) to the end of this
    // element's children and returns it. Throws for a node of another document, a node that is
    // this one or one of its ancestors, and a parent that is not an element.
    Node AppendChild(const Node& child) const;

    friend bool operator==(const Node& a, const Node& b) { return a.m_node == b.m_node; }

private:
    friend class Document;
    friend class ChildRange;
    Node(std::shared_ptr<detail::DocumentData> doc, pugi::xml_node node);
    void RequireNotNull() const;

    std::shared_ptr<detail::DocumentData> m_doc;
    pugi::xml_node m_node;
};

// The child nodes of a node, as a range for range-for.
class ChildRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Node;

        Iterator() = default;
        Node operator*() const;
        Iterator& operator++();
        Iterator operator++(int);
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_node == b.m_node; }

    private:
        friend class ChildRange;
        Iterator(std::shared_ptr<detail::DocumentData> doc, pugi::xml_node node)
            : m_doc(std::move(doc)), m_node(node)
        {
        }
        std::shared_ptr<detail::DocumentData> m_doc;
        pugi::xml_node m_node;
    };

    Iterator begin() const { return Iterator(m_doc, m_first); }
    Iterator end() const { return Iterator(nullptr, pugi::xml_node()); }

private:
    friend class Node;
    static Node MakeNode(const std::shared_ptr<detail::DocumentData>& doc, pugi::xml_node node)
    {
        return Node(doc, node);
    }
    ChildRange(std::shared_ptr<detail::DocumentData> doc, pugi::xml_node first)
        : m_doc(std::move(doc)), m_first(first)
    {
    }
    std::shared_ptr<detail::DocumentData> m_doc;
    pugi::xml_node m_first;
};

// A handle to an XML document; copies share the same document.
class Document {
public:
    // A new, empty document.
    Document();

    // Parses a file or bytes (UTF-8 or with a byte-order mark). Whitespace-only text is dropped;
    // a DOCTYPE is skipped and no entity is read from it or from outside. The document must hold
    // exactly one top-level element. On failure the handle holds an empty document and LastError
    // tells why. Loading gives this handle a new tree: nodes of the old one stay valid.
    bool Load(const std::string& path);
    bool LoadFromMemory(std::string_view bytes);

    // Writes "<?xml version='1.0'?>", CR LF and the document element without any formatting
    // whitespace, UTF-8 without a byte-order mark, its texts and attribute values as XmlText has them
    // (the document keeps its own). A file is written to a temporary file in the target folder that
    // then replaces the old file, so a failed save leaves the old file intact.
    // Fails (LastError tells why) when there is no document element or the file cannot be written.
    bool Save(const std::string& path) const;
    // The bytes Save would write; only the declaration line when there is no document element.
    std::string SaveToString() const;

    // Why the last Load or Save failed.
    std::string LastError() const;

    // The top-level element; null when there is none.
    Node DocumentElement() const;
    // The first element with this tag anywhere in the document, the document element included
    // ("//Name"); null when there is none.
    Node FindFirst(std::string_view name) const;

    // A new detached element of this document; throws for an invalid name.
    Node CreateElement(std::string_view name);
    // A detached processing instruction ("xml" with data "version='1.0'" for the declaration).
    Node CreateProcessingInstruction(std::string_view target, std::string_view data);
    // Appends a top-level node: the document element (only one is allowed) or a processing
    // instruction. The declaration line of saved files is always written, whether or not the
    // document holds the "xml" processing instruction.
    Node AppendChild(const Node& child);

    friend bool operator==(const Document& a, const Document& b) { return a.m_data == b.m_data; }

private:
    friend class Node;
    explicit Document(std::shared_ptr<detail::DocumentData> data) : m_data(std::move(data)) {}
    bool FinishLoad(const pugi::xml_parse_result& result);

    std::shared_ptr<detail::DocumentData> m_data;
};

// Whether the text is acceptable as an element or attribute name.
bool IsValidName(std::string_view name);

// The text with only the characters an XML 1.0 document may hold, for every text that goes into a
// file read as XML (the program's own files, workbooks, pictures): control characters other than
// tab, line feed and carriage return, and U+FFFE and U+FFFF, are dropped; bytes that are no UTF-8
// character (a lone surrogate among them) become U+FFFD. Written as a reference instead ("&#1;"),
// such a character still makes the file no XML. A text XML can hold comes back as it is.
std::string XmlText(std::string_view text);

} // namespace plat::xml

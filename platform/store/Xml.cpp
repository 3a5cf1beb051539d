/*
 * Wraps a pugixml tree in document and node handles that report failures as ComError, or as a
 * false result with LastError for loading and saving. Handles share one DocumentData through a
 * shared_ptr, so a node keeps its tree alive, and loading gives the Document a fresh tree while
 * older handles keep theirs. New elements start under a hidden holder element and reach their
 * place through AppendChild; replaced text content goes back under it. Navigation has to step over
 * that holder. Saving writes a fixed declaration and the document element, with values cleaned to
 * what XML can hold.
 */
#include "platform/store/Xml.h"

#include "platform/files/FileHold.h"

#include "platform/files/FileWriter.h"

#include <QString>

namespace plat::xml {

namespace detail {

struct DocumentData {
    pugi::xml_document doc;
    // A top-level element that keeps the nodes created but not yet appended (and the content that
    // SetText replaced) alive while handles may refer to them. It is never found, listed or saved.
    pugi::xml_node holder;
    std::string lastError;

    // Made on first use, so a tree that is only read has no holder and the comparisons with it are
    // made against a null node. The name starts with '#', which IsValidName refuses, so no caller
    // can create or look up an element of that name.
    pugi::xml_node Holder()
    {
        if (!holder)
            holder = doc.append_child("#detached");
        return holder;
    }
};

} // namespace detail

namespace {

// SaveToString puts this line first and then prints the document element alone, so the declaration
// does not depend on what was loaded.
const char kDeclarationLine[] = "<?xml version='1.0'?>\r\n";

// Works on single bytes: only ASCII is judged exactly, and a byte from 0x80 up passes. The two
// bytes C3 89 of a letter such as É are therefore both accepted, without a check that they form a
// character.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Called before lookups by element name as well as before creation, so a malformed name raises an
// error there instead of looking like an element that was not found.
void RequireValidName(std::string_view name)
{
    if (!IsValidName(name))
        throw ComError("'" + std::string(name) + "' is not a valid XML name.");
}

// Skips the holder of detached nodes, which sits among the document's top-level nodes.
pugi::xml_node SkipHolder(const detail::DocumentData* data, pugi::xml_node node)
{
    // One step is enough, since a document has a single holder. Its next sibling may be null,
    // which callers get as the end of the list.
    if (data && node && node == data->holder)
        return node.next_sibling();
    return node;
}

bool IsText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// Where the first character XML cannot hold starts, and how many bytes it takes; npos when there
// is none. A byte that starts no UTF-8 character is one such character of its own.
struct Flaw {
    // npos means that no flaw was found; the callers test this field and not the length.
    std::size_t at = std::string_view::npos;
    std::size_t length = 0;
    bool replaced = false; // no UTF-8 character, which becomes U+FFFD; otherwise dropped
};

// `from` must be the start of a character, or the rest of a longer one is reported as flawed.
// Continuing at `at + length` of the previous result keeps to this.
Flaw FindFlaw(std::string_view text, std::size_t from)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t i = from; i < text.size();) {
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r')
                return {i, 1, false};
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        // The lead byte gives the length and the top bits, and `least` is the smallest code that
        // needs this length. C0 and C1 are left out because they could only begin an overlong
        // form. For E2 82 AC, code starts at 2, becomes 2 * 64 + 2 = 130, then 130 * 64 + 44 =
        // 8364, which is U+20AC.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            // A continuation byte without a lead (80 to BF), or a byte that begins no UTF-8
            // character.
            return {i, 1, true};
        }
        // A character cut off by the end counts as one flaw per byte: E2 82 at the end gives one
        // for E2, and the next call gives another for 82.
        if (i + length > text.size())
            return {i, 1, true};
        for (std::size_t k = 1; k < length; ++k) {
            // Only the lead byte is given up, so that what follows is judged afresh. In E2 41 42
            // the letters A and B survive.
            if ((byte(i + k) & 0xC0) != 0x80)
                return {i, 1, true};
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        // Here the bytes have the right pattern but the code is not allowed, so the whole sequence
        // is one flaw: E0 80 80 is an overlong 0, ED A0 80 the surrogate D800, and F4 90 80 80
        // lies above 10FFFF.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {i, length, true};
        // These two are well-formed UTF-8 but not XML characters, so they are dropped like the
        // control characters and not replaced.
        if (code == 0xFFFE || code == 0xFFFF)
            return {i, length, false};
        i += length;
    }
    return {};
}

// Whether a value of the tree differs from what XmlText makes of it.
bool HasFlaw(const char* value)
{
    return FindFlaw(value, 0).at != std::string_view::npos;
}

// The node after `node` in document order within `root` and what lies below it, or none past the
// end; without `descend` what lies below `node` is passed over. The walk keeps no stack: the nesting
// may come from a file.
pugi::xml_node NextBelow(pugi::xml_node node, pugi::xml_node root, bool descend)
{
    // Climbing stops at `root`, even if `root` has siblings of its own, so the walk cannot leave
    // the subtree. With `descend` false at the root itself, it ends at once.
    if (descend && node.first_child())
        return node.first_child();
    while (node != root && !node.next_sibling())
        node = node.parent();
    if (node == root)
        return pugi::xml_node();
    return node.next_sibling();
}

// Whether `found` holds for the node or a node below it, asked in document order until it does.
template <typename Found> bool AnyNodeBelow(pugi::xml_node root, Found found)
{
    // The next node is worked out after `found` has run, so `found` may change values but must not
    // move or remove the node it is given.
    for (pugi::xml_node node = root; node; node = NextBelow(node, root, true)) {
        if (found(node))
            return true;
    }
    return false;
}

bool HasFlawedValue(pugi::xml_node node)
{
    if (HasFlaw(node.value()))
        return true;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (HasFlaw(a.value()))
            return true;
    }
    return false;
}

// Sets the node's value and attribute values as XmlText has them; never stops the walk.
bool CleanValues(pugi::xml_node node)
{
    // Values are rewritten only where a flaw exists, so sound ones are left untouched.
    if (HasFlaw(node.value()))
        node.set_value(XmlText(node.value()).c_str());
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (HasFlaw(a.value()))
            a.set_value(XmlText(a.value()).c_str());
    }
    // True would end AnyNodeBelow at the first node and leave the rest uncleaned.
    return false;
}

// pugixml may hand over its output in several pieces. They are appended, so text put into `bytes`
// beforehand stays in front.
struct StringWriter : pugi::xml_writer {
    std::string bytes;
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
};

} // namespace

// Copies the sound stretches between flaws. For the bytes 61 FF 62 the flaw is at 1 with length 1:
// "a" is copied, U+FFFD is added as three bytes, `done` becomes 2 and "b" follows, five bytes in
// all. With 01 in place of FF the result is just "ab".
std::string XmlText(std::string_view text)
{
    Flaw flaw = FindFlaw(text, 0);
    if (flaw.at == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    while (flaw.at != std::string_view::npos) {
        out.append(text.substr(done, flaw.at - done));
        if (flaw.replaced)
            out += "\xEF\xBF\xBD";
        done = flaw.at + flaw.length;
        flaw = FindFlaw(text, done);
    }
    out.append(text.substr(done));
    return out;
}

bool IsValidName(std::string_view name)
{
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name.substr(1)) {
        if (!IsNameChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Node

Node::Node(std::shared_ptr<detail::DocumentData> doc, pugi::xml_node node)
    : m_doc(std::move(doc)), m_node(node)
{
}

// Has to run before a method uses m_doc or the node: pugixml answers calls on a null node with
// empty results, which would hide the mistake.
void Node::RequireNotNull() const
{
    if (!m_node)
        throw ComError("Invalid pointer: the XML node is null.");
}

std::string Node::Name() const
{
    RequireNotNull();
    switch (m_node.type()) {
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    case pugi::node_document:
        return "#document";
    default:
        return m_node.name();
    }
}

// Cuts at the first colon only: "a:b" gives "b" and "a:b:c" gives "b:c". A node that is not an
// element gives an empty text, not an error.
std::string Node::BaseName() const
{
    RequireNotNull();
    if (!IsElement())
        return std::string();
    std::string_view name = m_node.name();
    std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

Document Node::OwnerDocument() const
{
    RequireNotNull();
    return Document(m_doc);
}

// A node directly under the holder counts as having no parent. The document element's parent is
// the document node, not null.
Node Node::Parent() const
{
    RequireNotNull();
    pugi::xml_node parent = m_node.parent();
    if (parent == m_doc->holder)
        return Node();
    return Node(m_doc, parent);
}

Node Node::FirstChild() const
{
    RequireNotNull();
    return Node(m_doc, SkipHolder(m_doc.get(), m_node.first_child()));
}

Node Node::NextSibling() const
{
    RequireNotNull();
    // Nodes under the holder lie side by side only because they are kept there. Without this test
    // a walk would pass from one detached node to an unrelated one.
    if (m_node.parent() == m_doc->holder)
        return Node();
    return Node(m_doc, SkipHolder(m_doc.get(), m_node.next_sibling()));
}

ChildRange Node::Children() const
{
    RequireNotNull();
    return ChildRange(m_doc, SkipHolder(m_doc.get(), m_node.first_child()));
}

// Looks at direct children only and compares the whole name, prefix and case included. The holder
// has to be passed over when this node is the document.
Node Node::FirstChildElement(std::string_view name) const
{
    RequireNotNull();
    RequireValidName(name);
    for (pugi::xml_node child = m_node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && child != m_doc->holder && name == child.name())
            return Node(m_doc, child);
    }
    return Node();
}

bool Node::HasAttribute(std::string_view name) const
{
    return Attribute(name).has_value();
}

// An attribute that is present but empty gives an empty string, while a missing one gives nothing.
// The name is not checked for validity here, unlike in SetAttribute.
std::optional<std::string> Node::Attribute(std::string_view name) const
{
    RequireNotNull();
    for (pugi::xml_attribute a = m_node.first_attribute(); a; a = a.next_attribute()) {
        if (name == a.name())
            return std::string(a.value());
    }
    return std::nullopt;
}

// Const concerns the handle only; the shared tree changes for all handles. The node is copied
// first because pugixml's changing calls are not const. An existing attribute keeps its position,
// and a new one goes to the end.
void Node::SetAttribute(std::string_view name, std::string_view value) const
{
    RequireNotNull();
    pugi::xml_node node = m_node;
    if (!IsElement())
        throw ComError("Attributes can only be set on elements.");
    RequireValidName(name);
    pugi::xml_attribute attribute;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        if (name == a.name()) {
            attribute = a;
            break;
        }
    }
    if (!attribute)
        attribute = node.append_attribute(std::string(name).c_str());
    if (!attribute || !attribute.set_value(value.data(), value.size()))
        throw ComError("Out of memory.");
}

// Joins text and CDATA at any depth in document order, so <a>x<b>y</b>z</a> gives "xyz"; comments
// add nothing. Nodes other than elements and the document give their own value.
std::string Node::Text() const
{
    RequireNotNull();
    if (m_node.type() != pugi::node_element && m_node.type() != pugi::node_document)
        return m_node.value();

    pugi::xml_node first = m_node.first_child();
    if (!first)
        return std::string();
    // A lone text child is the common case and needs no walk.
    if (IsText(first) && !first.next_sibling())
        return first.value();

    // The holder keeps content handles may still refer to; it is not part of the text.
    std::string text;
    for (pugi::xml_node node = first; node; node = NextBelow(node, m_node, node != m_doc->holder)) {
        if (IsText(node))
            text += node.value();
    }
    return text;
}

void Node::SetText(std::string_view text) const
{
    RequireNotNull();
    pugi::xml_node node = m_node;
    switch (node.type()) {
    case pugi::node_element: {
        // The old content moves to the holder rather than being freed: handles may still refer to it.
        pugi::xml_node holder = m_doc->Holder();
        // Each move takes the child out of this node, so first_child advances until none is left.
        // Handles to the old children stay usable and then report no parent.
        while (pugi::xml_node child = node.first_child())
            holder.append_move(child);
        // An empty text leaves the element without children instead of adding an empty text node.
        if (!text.empty() && !node.append_child(pugi::node_pcdata).set_value(text.data(), text.size()))
            throw ComError("Out of memory.");
        return;
    }
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi:
        if (!node.set_value(text.data(), text.size()))
            throw ComError("Out of memory.");
        return;
    default:
        throw ComError("This operation cannot be performed on a node of this type.");
    }
}

// Moves the node, it does not copy it: a child that already has a place leaves it and becomes the
// last one here, and handles to it stay valid. The returned handle refers to that same node.
Node Node::AppendChild(const Node& child) const
{
    pugi::xml_node node = m_node;
    RequireNotNull();
    if (!child.m_node)
        throw ComError("Invalid pointer: the node to append is null.");
    if (child.m_doc != m_doc)
        throw ComError("The node to append belongs to another document.");
    // The top level has rules of its own, such as the single element, which Document::AppendChild
    // applies.
    if (m_node.type() == pugi::node_document)
        return Document(m_doc).AppendChild(child);
    if (!IsElement())
        throw ComError("This operation cannot be performed on a node of this type.");
    if (child.m_node.type() == pugi::node_document)
        throw ComError("A document cannot be appended to a node.");
    // Climbs from this node to the top. Meeting the child on the way means that the move would put
    // it inside itself and cut the subtree off from the document.
    for (pugi::xml_node n = m_node; n; n = n.parent()) {
        if (n == child.m_node)
            throw ComError("A node cannot be appended to itself or to one of its descendants.");
    }
    if (!node.append_move(child.m_node))
        throw ComError("The node cannot be appended here.");
    return child;
}

// ---------------------------------------------------------------------------------------------
// Children

Node ChildRange::Iterator::operator*() const
{
    return MakeNode(m_doc, m_node);
}

// Steps from where the node lies now. A loop body that moves the current child elsewhere makes the
// walk go on from the new place.
ChildRange::Iterator& ChildRange::Iterator::operator++()
{
    m_node = SkipHolder(m_doc.get(), m_node.next_sibling());
    return *this;
}

ChildRange::Iterator ChildRange::Iterator::operator++(int)
{
    Iterator old = *this;
    ++*this;
    return old;
}

// ---------------------------------------------------------------------------------------------
// Document

Document::Document() : m_data(std::make_shared<detail::DocumentData>()) {}

// On failure the document is left empty and LastError has the reason; the previous tree is not
// restored, though handles to it stay usable.
bool Document::Load(const std::string& path)
{
    m_data = std::make_shared<detail::DocumentData>();
    // Read while no other copy of the program saves the file, so a save half written is never read.
    std::string bytes;
    if (const std::error_code error = ReadUserFile(path, bytes)) {
        pugi::xml_parse_result result;
        // Read errors are turned into a pugixml status so that FinishLoad words them together with
        // parse errors.
        result.status = error == std::errc::no_such_file_or_directory ? pugi::status_file_not_found
                                                                      : pugi::status_io_error;
        return FinishLoad(result);
    }
    // load_buffer works on a copy of its own, so `bytes` may go away afterwards. parse_default
    // leaves comments, processing instructions and the declaration out of the tree.
    pugi::xml_parse_result result =
        m_data->doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    return FinishLoad(result);
}

bool Document::LoadFromMemory(std::string_view bytes)
{
    m_data = std::make_shared<detail::DocumentData>();
    pugi::xml_parse_result result =
        m_data->doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    return FinishLoad(result);
}

bool Document::FinishLoad(const pugi::xml_parse_result& result)
{
    std::string error;
    if (!result) {
        error = result.description();
        // The offset says something only when parsing began, so it is left out for a file that
        // could not be read.
        if (result.status != pugi::status_file_not_found && result.status != pugi::status_io_error)
            error += " (at byte " + std::to_string(result.offset) + ")";
    } else {
        // pugixml accepts several top-level elements, hence the count. It already reports a text
        // without any element as an error. The holder cannot be counted, as the tree is new and
        // has none yet.
        int elements = 0;
        for (pugi::xml_node node = m_data->doc.first_child(); node; node = node.next_sibling()) {
            if (node.type() == pugi::node_element)
                ++elements;
        }
        if (elements > 1)
            error = "Only one top level element is allowed in an XML document.";
    }
    if (error.empty())
        return true;
    // A failed parse can leave the part read so far in the tree; dropping it keeps callers from
    // working with half a document.
    m_data->doc.reset();
    m_data->lastError = error;
    return false;
}

// Without a document element the file is not touched. The error can be set in a const method
// because it lies in the shared data, where other handles to this document see it too.
bool Document::Save(const std::string& path) const
{
    pugi::xml_node root = DocumentElement().m_node;
    if (!root) {
        m_data->lastError = "The document has no document element.";
        return false;
    }
    // The reason of a failure is carried to the message that tells the user (FileError.h).
    if (const std::error_code error = WriteUserFile(path, SaveToString())) {
        m_data->lastError = error.message();
        return false;
    }
    m_data->lastError.clear();
    return true;
}

std::string Document::SaveToString() const
{
    StringWriter writer;
    writer.bytes = kDeclarationLine;
    pugi::xml_node root = DocumentElement().m_node;
    // With no document element the result is the declaration line alone. The move is spelled out
    // because a member of a local object is not moved implicitly on return.
    if (!root)
        return std::move(writer.bytes);
    // pugixml writes a control character as a reference, which XML does not allow either: a copy with
    // the values as XmlText has them is written instead, and the document keeps its own.
    if (AnyNodeBelow(root, HasFlawedValue)) {
        pugi::xml_document clean;
        pugi::xml_node copy = clean.append_copy(root);
        AnyNodeBelow(copy, CleanValues);
        // Raw format adds no indentation or line breaks, which would otherwise become part of the
        // content for the next reader.
        copy.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    } else {
        root.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    }
    return std::move(writer.bytes);
}

std::string Document::LastError() const
{
    return m_data->lastError;
}

// The holder is an element too, and in a document built from nothing it is created before the
// root, so it must be told apart by identity and not by position.
Node Document::DocumentElement() const
{
    for (pugi::xml_node node = m_data->doc.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && node != m_data->holder)
            return Node(m_data, node);
    }
    return Node();
}

// Searches in document order, starting with the document element itself. Nodes not yet appended
// lie outside that subtree and are not found.
Node Document::FindFirst(std::string_view name) const
{
    RequireValidName(name);
    pugi::xml_node root = DocumentElement().m_node;
    pugi::xml_node node = root;
    while (node) {
        if (node.type() == pugi::node_element && name == node.name())
            return Node(m_data, node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Past a leaf, climbs to the nearest ancestor with a next sibling; arriving at the root
        // means that everything has been visited.
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return Node();
}

// The element belongs to the document at once but is neither found nor saved until AppendChild
// moves it. If that never happens, it lasts as long as the tree. The name is copied to get the
// terminating zero pugixml needs.
Node Document::CreateElement(std::string_view name)
{
    RequireValidName(name);
    pugi::xml_node node = m_data->Holder().append_child(std::string(name).c_str());
    if (!node)
        throw ComError("Out of memory.");
    return Node(m_data, node);
}

Node Document::CreateProcessingInstruction(std::string_view target, std::string_view data)
{
    RequireValidName(target);
    pugi::xml_node node = m_data->Holder().append_child(pugi::node_pi);
    if (!node || !node.set_name(std::string(target).c_str()) || !node.set_value(data.data(), data.size()))
        throw ComError("Out of memory.");
    return Node(m_data, node);
}

Node Document::AppendChild(const Node& child)
{
    if (!child.m_node)
        throw ComError("Invalid pointer: the node to append is null.");
    if (child.m_doc != m_data)
        throw ComError("The node to append belongs to another document.");
    switch (child.m_node.type()) {
    case pugi::node_element: {
        Node existing = DocumentElement();
        // Appending the present document element again is allowed and moves it behind the other
        // top-level nodes. Any other element is refused while one exists, including one nested
        // inside it.
        if (existing && existing.m_node != child.m_node)
            throw ComError("Only one top level element is allowed in an XML document.");
        break;
    }
    case pugi::node_pi:
    case pugi::node_declaration:
    case pugi::node_comment:
        break;
    // Text, CDATA and a document node end up here.
    default:
        throw ComError("This node cannot be placed at the top level of a document.");
    }
    if (!m_data->doc.append_move(child.m_node))
        throw ComError("The node cannot be appended here.");
    return child;
}

} // namespace plat::xml

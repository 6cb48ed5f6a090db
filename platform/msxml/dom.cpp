#include "platform/msxml/dom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/msxml/config.h"
#include "platform/ui/excerpt.h"
#include "platform/win32/file_descriptor.h"
#include "platform/win32/regular_file.h"

namespace zentrix::msxml {

struct DocumentTree {
  pugi::xml_document document;
};

namespace {

// Comments and processing instructions are nodes of the tree as in the original DOM; the XML
// declaration and any document type declaration are not. White-space-only texts are dropped.
// Parsed as a fragment so that text outside the top-level element is kept and can be refused.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;

bool IsXmlSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string TrimXmlSpace(std::string text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsXmlSpace(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && IsXmlSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool IsText(const pugi::xml_node& node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The text and CDATA contents below a node in document order; the walk keeps no stack of its own,
// so a deep tree costs no recursion.
std::string DescendantText(const pugi::xml_node& top) {
  std::string text;
  pugi::xml_node node = top.first_child();
  while (node) {
    if (IsText(node)) text += node.value();
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != top && !node.next_sibling()) node = node.parent();
    if (!node || node == top) break;
    node = node.next_sibling();
  }
  return text;
}

// What ZeroReference parses with: as kParseOptions, but with texts and attribute values left as
// they stand in the source, character references included.
constexpr unsigned kVerbatimOptions =
    kParseOptions & ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);

// Where a reference to character 0 (&#0;, &#x00;) starts in a text, or npos.
std::size_t ZeroReferenceIn(std::string_view text) {
  for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
    std::size_t i = at + 2;
    if (i < text.size() && text[i] == 'x') ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i > digits && i < text.size() && text[i] == ';') return at;
  }
  return std::string_view::npos;
}

// A reference to character 0 in a text or an attribute value of a document that parsed: no XML
// character, and decoded it would end the text holding it, so what follows would be lost without
// a word. Gives its offset in the source (-1 when the source was converted from another encoding),
// or nothing when there is none. The source is parsed again without decoding references, and
// only when it may hold one; the walk keeps no stack of its own.
std::optional<std::ptrdiff_t> ZeroReference(std::string_view bytes, pugi::xml_encoding encoding) {
  const bool utf8 = encoding == pugi::encoding_utf8;
  if (utf8 && bytes.find("&#") == std::string_view::npos) return std::nullopt;
  std::string copy(bytes);
  pugi::xml_document verbatim;
  // In place, a UTF-8 source's texts point into the copy, so their offsets are the source's.
  const pugi::xml_parse_result result =
      utf8 ? verbatim.load_buffer_inplace(copy.data(), copy.size(), kVerbatimOptions, encoding)
           : verbatim.load_buffer(bytes.data(), bytes.size(), kVerbatimOptions, encoding);
  if (!result) return std::nullopt;
  const auto found = [&](const char* text) -> std::optional<std::ptrdiff_t> {
    const std::size_t at = ZeroReferenceIn(text);
    if (at == std::string_view::npos) return std::nullopt;
    return utf8 ? static_cast<std::ptrdiff_t>(text - copy.data() + at) : -1;
  };
  pugi::xml_node node = verbatim.first_child();
  while (node) {
    if (node.type() == pugi::node_pcdata) {
      if (auto at = found(node.value())) return at;
    }
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute())
      if (auto at = found(attribute.value())) return at;
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling()) node = node.parent();
    if (node) node = node.next_sibling();
  }
  return std::nullopt;
}

}  // namespace

// ---- DOMNode

DOMNode::DOMNode(std::shared_ptr<const DocumentTree> tree, pugi::xml_node_struct* node)
    : tree_(std::move(tree)), node_(node) {}

DOMNode::DOMNode(std::shared_ptr<const DocumentTree> tree, pugi::xml_attribute_struct* attribute)
    : tree_(std::move(tree)), attribute_(attribute) {}

DOMNodeType DOMNode::nodeType() const {
  if (attribute_) return NODE_ATTRIBUTE;
  switch (pugi::xml_node(node_).type()) {
    case pugi::node_element:
      return NODE_ELEMENT;
    case pugi::node_pcdata:
      return NODE_TEXT;
    case pugi::node_cdata:
      return NODE_CDATA_SECTION;
    case pugi::node_pi:
      return NODE_PROCESSING_INSTRUCTION;
    case pugi::node_comment:
      return NODE_COMMENT;
    case pugi::node_document:
      return NODE_DOCUMENT;
    default:
      return NODE_INVALID;
  }
}

std::string DOMNode::nodeName() const {
  if (attribute_) return pugi::xml_attribute(attribute_).name();
  const pugi::xml_node node(node_);
  switch (nodeType()) {
    case NODE_ELEMENT:
    case NODE_PROCESSING_INSTRUCTION:
      return node.name();
    case NODE_TEXT:
      return "#text";
    case NODE_CDATA_SECTION:
      return "#cdata-section";
    case NODE_COMMENT:
      return "#comment";
    case NODE_DOCUMENT:
      return "#document";
    default:
      return {};
  }
}

std::string DOMNode::tagName() const {
  return nodeType() == NODE_ELEMENT ? pugi::xml_node(node_).name() : "";
}

std::string DOMNode::nodeValue() const {
  if (attribute_) return pugi::xml_attribute(attribute_).value();
  switch (nodeType()) {
    case NODE_TEXT:
    case NODE_CDATA_SECTION:
    case NODE_COMMENT:
    case NODE_PROCESSING_INSTRUCTION:
      return pugi::xml_node(node_).value();
    default:
      return {};
  }
}

std::string DOMNode::text() const {
  switch (nodeType()) {
    case NODE_ELEMENT:
    case NODE_DOCUMENT:
      return TrimXmlSpace(DescendantText(pugi::xml_node(node_)));
    case NODE_INVALID:
      return {};
    default:
      return nodeValue();
  }
}

DOMNodeList DOMNode::childNodes() const {
  DOMNodeList list;
  if (attribute_ || !node_) return list;
  for (pugi::xml_node child = pugi::xml_node(node_).first_child(); child; child = child.next_sibling())
    list.nodes_.push_back(DOMNode(tree_, child.internal_object()));
  return list;
}

DOMNamedNodeMap DOMNode::attributes() const {
  DOMNamedNodeMap map;
  if (nodeType() != NODE_ELEMENT) return map;
  for (pugi::xml_attribute attribute = pugi::xml_node(node_).first_attribute(); attribute;
       attribute = attribute.next_attribute())
    map.attributes_.push_back(DOMNode(tree_, attribute.internal_object()));
  return map;
}

std::optional<std::string> DOMNode::getAttribute(std::string_view name) const {
  if (nodeType() != NODE_ELEMENT) return std::nullopt;
  for (pugi::xml_attribute attribute = pugi::xml_node(node_).first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    if (name == attribute.name()) return std::string(attribute.value());
  }
  return std::nullopt;
}

// ---- lists

DOMNode DOMNodeList::item(long index) const {
  if (index < 0 || index >= length()) return {};
  return nodes_[static_cast<std::size_t>(index)];
}

DOMNode DOMNamedNodeMap::item(long index) const {
  if (index < 0 || index >= length()) return {};
  return attributes_[static_cast<std::size_t>(index)];
}

DOMNode DOMNamedNodeMap::getNamedItem(std::string_view name) const {
  for (const DOMNode& attribute : attributes_) {
    if (attribute.nodeName() == name) return attribute;
  }
  return {};
}

// ---- DOMDocument

DOMDocument::DOMDocument() = default;
DOMDocument::~DOMDocument() = default;

bool DOMDocument::Fail(DOMParseStatus status, std::string reason, std::string_view url) {
  tree_.reset();
  parseError_ = DOMParseError{};
  parseError_.errorCode = status;
  parseError_.reason = std::move(reason);
  parseError_.url = std::string(url);
  return false;
}

bool DOMDocument::load(std::string_view path) {
  if (async_) throw std::logic_error("DOMDocument::load: asynchronous loading is not supported");
  if (path.empty()) return Fail(DOMParseStatus::noFileName, "No file name was given.", path);

  const std::string shown = ui::PathExcerpt(path);
  // Opened without waiting: a pipe, a device or a folder is refused at once, on what was opened.
  const win32::FileDescriptor file(win32::OpenRegularFile(std::string(path), O_RDONLY));
  if (file.Get() < 0) {
    const int osError = errno;
    if (osError == ENOENT || osError == ENOTDIR)
      return Fail(DOMParseStatus::fileNotFound, "The file \"" + shown + "\" cannot be found.", path);
    if (osError == EISDIR)
      return Fail(DOMParseStatus::fileNotFound, "\"" + shown + "\" is a folder, not a file.", path);
    if (osError == win32::kNotRegularFileError)
      return Fail(DOMParseStatus::fileUnreadable,
                  "\"" + shown + "\" is not a regular file (it is a pipe, a device or a socket).", path);
    if (osError == win32::kKernelInterfaceFileError)
      return Fail(DOMParseStatus::fileUnreadable,
                  "\"" + shown + "\" is " + win32::NotRegularFileReason(osError) + ".", path);
    return Fail(DOMParseStatus::fileUnreadable,
                "The file \"" + shown + "\" cannot be opened: " + std::strerror(osError) + ".", path);
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) > kMaxDocumentBytes) {
    return Fail(DOMParseStatus::fileTooLarge,
                "The file \"" + shown + "\" is too large to be an XML document of this program.", path);
  }

  std::string bytes;
  // Read in pieces up to one byte past the limit, so a file that grows meanwhile is still caught.
  char piece[65536];
  while (bytes.size() <= kMaxDocumentBytes) {
    const ssize_t got = ::read(file.Get(), piece, sizeof piece);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return Fail(DOMParseStatus::fileUnreadable,
                  "The file \"" + shown + "\" cannot be read: " + std::strerror(errno) + ".", path);
    }
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
  }
  if (bytes.size() > kMaxDocumentBytes) {
    return Fail(DOMParseStatus::fileTooLarge,
                "The file \"" + shown + "\" is too large to be an XML document of this program.", path);
  }
  return Parse(bytes, path);
}

bool DOMDocument::loadXML(std::string_view xml) {
  return Parse(xml, {});
}

bool DOMDocument::Parse(std::string_view bytes, std::string_view url) {
  auto tree = std::make_shared<DocumentTree>();
  const pugi::xml_parse_result result =
      tree->document.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_auto);

  // The parser stops at a zero byte as if the text ended there; in UTF-8 it is never allowed.
  std::string_view fault = result ? std::string_view() : std::string_view(result.description());
  std::ptrdiff_t faultOffset = result.offset;
  const std::size_t zero = bytes.find('\0');
  if (result.encoding == pugi::encoding_utf8 && zero != std::string_view::npos &&
      (result || static_cast<std::size_t>(result.offset) >= zero)) {
    fault = "Invalid character (a zero byte)";
    faultOffset = static_cast<std::ptrdiff_t>(zero);
  }
  if (result && fault.empty()) {
    if (const std::optional<std::ptrdiff_t> reference = ZeroReference(bytes, result.encoding)) {
      fault = "Invalid character reference (character 0)";
      faultOffset = *reference;
    }
  }
  if (fault.empty() && result.status == pugi::status_no_document_element) {
    return Fail(DOMParseStatus::noDocumentElement, "The document has no top-level element.", url);
  }
  if (!fault.empty()) {
    Fail(DOMParseStatus::malformed, std::string(fault), url);
    // Offsets count bytes of the source only when it needed no conversion.
    if (result.encoding == pugi::encoding_utf8 && faultOffset >= 0 &&
        static_cast<std::size_t>(faultOffset) <= bytes.size()) {
      const auto offset = static_cast<std::size_t>(faultOffset);
      long line = 1;
      std::size_t lineStart = 0;
      for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
          ++line;
          lineStart = i + 1;
        }
      }
      parseError_.line = line;
      parseError_.linepos = static_cast<long>(offset - lineStart) + 1;
      parseError_.filepos = static_cast<long>(offset);
      parseError_.reason += " at line " + std::to_string(parseError_.line) + ", position " +
                            std::to_string(parseError_.linepos);
    }
    parseError_.reason += ".";
    return false;
  }

  // The parser accepts fragments; a document has exactly one element at the top and no text there.
  int elements = 0;
  for (pugi::xml_node child = tree->document.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) ++elements;
    if (IsText(child)) {
      return Fail(DOMParseStatus::textOutsideDocumentElement,
                  "Text is not allowed before or after the top-level element.", url);
    }
  }
  if (elements == 0)
    return Fail(DOMParseStatus::noDocumentElement, "The document has no top-level element.", url);
  if (elements > 1) {
    return Fail(DOMParseStatus::multipleDocumentElements,
                "Only one top-level element is allowed in a document.", url);
  }

  tree_ = std::move(tree);
  parseError_ = DOMParseError{};
  parseError_.url = std::string(url);
  return true;
}

DOMNode DOMDocument::documentElement() const {
  if (!tree_) return {};
  return DOMNode(tree_, tree_->document.document_element().internal_object());
}

DOMNodeList DOMDocument::childNodes() const {
  if (!tree_) return {};
  return DOMNode(tree_, tree_->document.internal_object()).childNodes();
}

}  // namespace zentrix::msxml

#pragma once
// The XML document object model the system reads its XML files with: a document loaded
// synchronously from a file, its parse error (status, reason text, line, position, offset), and
// read access to elements, attributes and texts.
//
// As the original DOM does by default, text nodes made only of white space are dropped; comments,
// CDATA sections and processing instructions stay in the child lists. Texts are UTF-8 whatever the
// file's encoding (UTF-8, UTF-16 or UTF-32 with a byte-order mark, or Latin-1 when declared).
// Document type declarations are skipped and no external entity is ever fetched.
//
// Nodes, node lists and attribute maps share ownership of the tree they come from: they stay valid
// after the document object is gone or has loaded another file.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

namespace zentrix::msxml {

struct DocumentTree;

enum DOMNodeType : int {
  NODE_INVALID = 0,  // the null node
  NODE_ELEMENT = 1,
  NODE_ATTRIBUTE = 2,
  NODE_TEXT = 3,
  NODE_CDATA_SECTION = 4,
  NODE_PROCESSING_INSTRUCTION = 7,
  NODE_COMMENT = 8,
  NODE_DOCUMENT = 9,
};

class DOMNodeList;
class DOMNamedNodeMap;

// One node of a loaded tree, or the null node (default-constructed; false in a test).
class DOMNode {
 public:
  DOMNode() = default;

  explicit operator bool() const { return node_ != nullptr || attribute_ != nullptr; }

  // The node's type; NODE_INVALID for the null node.
  DOMNodeType nodeType() const;
  // Element and attribute: the qualified name as written; processing instruction: its target;
  // others: "#text", "#cdata-section", "#comment", "#document"; the null node: "".
  std::string nodeName() const;
  // Element: its name; any other node: "".
  std::string tagName() const;
  // Attribute: its value; text, CDATA, comment, processing instruction: its content; others: "".
  std::string nodeValue() const;
  // The text of the node and its descendants: for an element or the document, the text and CDATA
  // contents below it in document order, joined, with the white space at both ends removed;
  // for an attribute its value; for other nodes their content. The null node: "".
  std::string text() const;

  // The child nodes in document order; empty for attributes, texts and the null node.
  DOMNodeList childNodes() const;
  // The attributes in document order; empty for every node but an element.
  DOMNamedNodeMap attributes() const;
  // The value of the element's attribute of that name (compared with case); nullopt when the
  // element has none or the node is not an element.
  std::optional<std::string> getAttribute(std::string_view name) const;

 private:
  friend class DOMDocument;
  friend class DOMNodeList;
  friend class DOMNamedNodeMap;
  DOMNode(std::shared_ptr<const DocumentTree> tree, pugi::xml_node_struct* node);
  DOMNode(std::shared_ptr<const DocumentTree> tree, pugi::xml_attribute_struct* attribute);

  std::shared_ptr<const DocumentTree> tree_;
  pugi::xml_node_struct* node_ = nullptr;
  pugi::xml_attribute_struct* attribute_ = nullptr;
};

// An ordered list of nodes, taken when it was asked for.
class DOMNodeList {
 public:
  DOMNodeList() = default;
  long length() const { return static_cast<long>(nodes_.size()); }
  // The node at a position; the null node outside 0 .. length - 1.
  DOMNode item(long index) const;

  auto begin() const { return nodes_.begin(); }
  auto end() const { return nodes_.end(); }

 private:
  friend class DOMNode;
  friend class DOMDocument;
  std::vector<DOMNode> nodes_;
};

// The attributes of an element, in document order.
class DOMNamedNodeMap {
 public:
  DOMNamedNodeMap() = default;
  long length() const { return static_cast<long>(attributes_.size()); }
  // The attribute at a position; the null node outside 0 .. length - 1.
  DOMNode item(long index) const;
  // The first attribute of that name (compared with case); the null node when there is none.
  DOMNode getNamedItem(std::string_view name) const;

  auto begin() const { return attributes_.begin(); }
  auto end() const { return attributes_.end(); }

 private:
  friend class DOMNode;
  std::vector<DOMNode> attributes_;
};

// Why a load failed.
enum class DOMParseStatus : long {
  ok = 0,
  noFileName,                 // an empty path
  fileNotFound,               // no such file, or a folder
  fileUnreadable,             // the file exists but cannot be read
  fileTooLarge,               // above kMaxDocumentBytes
  malformed,                  // not well-formed XML
  noDocumentElement,          // no element at the top level
  multipleDocumentElements,   // more than one element at the top level
  textOutsideDocumentElement  // text before or after the document element
};

// The outcome of the last load: errorCode ok after a successful load.
struct DOMParseError {
  DOMParseStatus errorCode = DOMParseStatus::ok;
  // What went wrong, for the user: the fault, and for malformed XML where it lies. Empty when ok.
  std::string reason;
  long line = 0;     // 1-based line of a parse fault; 0 when not known or not a parse fault
  long linepos = 0;  // 1-based byte position in that line; 0 likewise
  long filepos = 0;  // 0-based byte offset of a parse fault in the file
  std::string url;   // the path that was loaded
};

// A document. Loading is synchronous only: as with the original object, asynchronous loading is
// on until put_async(false) switches it off, and load() refuses to run while it is on.
class DOMDocument {
 public:
  DOMDocument();
  ~DOMDocument();
  DOMDocument(const DOMDocument&) = delete;
  DOMDocument& operator=(const DOMDocument&) = delete;

  void put_async(bool async) { async_ = async; }
  bool async() const { return async_; }

  // Reads and parses a file ('\' in the path is taken as '/'). True on success; on failure the
  // document is empty and parseError() says why. Throws std::logic_error while async is on.
  bool load(std::string_view path);
  // Parses a text held in memory; the same results as load() without the file errors.
  bool loadXML(std::string_view xml);

  // The outcome of the last load (ok before the first).
  const DOMParseError& parseError() const { return parseError_; }

  // The top-level element; the null node when nothing is loaded.
  DOMNode documentElement() const;
  // The top-level nodes (the document element, comments, processing instructions).
  DOMNodeList childNodes() const;

 private:
  bool Parse(std::string_view bytes, std::string_view url);
  bool Fail(DOMParseStatus status, std::string reason, std::string_view url);

  bool async_ = true;
  std::shared_ptr<const DocumentTree> tree_;
  DOMParseError parseError_;
};

}  // namespace zentrix::msxml

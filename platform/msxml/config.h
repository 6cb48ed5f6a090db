#pragma once
// Switches of the XML layer.
#include <cstddef>

namespace zentrix::msxml {

// The largest file load() reads; a bigger file fails with DOMParseStatus::fileTooLarge before any
// of it is read. Template configurations and the catalogue are a few kilobytes.
inline constexpr std::size_t kMaxDocumentBytes = 16u * 1024u * 1024u;

}  // namespace zentrix::msxml

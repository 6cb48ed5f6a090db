#pragma once
// Template catalogues made in the shapes a file can repeat, for the growth and depth checks of the
// catalogue reader and of the picker's tree: many categories, many templates in one category, many
// items in one template, and categories nested one in another.
#include <cstddef>
#include <string>

#include "platform/msxml/config.h"

namespace zentrix::editor::testing {

// `head`, the element `make(i)` gives for each i below `count`, and `tail`.
template <typename Make>
std::string Repeated(const char* head, std::size_t count, Make make, const char* tail) {
  std::string xml = head;
  for (std::size_t i = 0; i < count; ++i) xml += make(std::to_string(i)) + "\n";
  return xml + tail;
}

// `count` categories at the top level, each with a name.
inline std::string ManyCategoriesCatalogue(std::size_t count) {
  return Repeated(
      "<Category>\n", count,
      [](const std::string& i) { return "<Templates><Name>C" + i + "</Name></Templates>"; }, "</Category>\n");
}

// One category of `count` templates, each with one item.
inline std::string ManyTemplatesCatalogue(std::size_t count) {
  return Repeated(
      "<Category><Templates><Name>Blue</Name>\n", count,
      [](const std::string& i) {
        return "<template><Name>T" + i +
               "</Name><Style>1</Style><item><Type>1</Type><PicPath>\\v.jpg</PicPath>"
               "<SWFPath>\\v.swf</SWFPath></item></template>";
      },
      "</Templates></Category>\n");
}

// One category holding `count` categories, each with one template of one item.
inline std::string CategoriesInOneCategoryCatalogue(std::size_t count) {
  return Repeated(
      "<Category><Templates><Name>Top</Name>\n", count,
      [](const std::string& i) {
        return "<Templates><Name>C" + i +
               "</Name><template><Name>T</Name><item><Type>1</Type><PicPath>\\v.jpg</PicPath></item>"
               "</template></Templates>";
      },
      "</Templates></Category>\n");
}

// One template of `count` items.
inline std::string ManyItemsCatalogue(std::size_t count) {
  return Repeated(
      "<Category><Templates><Name>Blue</Name><template><Name>Glass</Name>\n", count,
      [](const std::string& i) {
        return "<item><Type>" + std::string(i.back() % 2 ? "1" : "2") + "</Type><PicPath>\\p" + i +
               ".jpg</PicPath><SWFPath>\\s.swf</SWFPath></item>";
      },
      "</template></Templates></Category>\n");
}

// Categories nested `depth` deep, the innermost holding the template "Deep" of one item. Every
// level but the innermost is an unnamed category.
inline std::string NestedCatalogue(std::size_t depth) {
  static constexpr char kOpen[] = "<Templates>";
  static constexpr char kClose[] = "</Templates>";
  std::string xml;
  xml.reserve(depth * (sizeof kOpen + sizeof kClose) + 200);
  xml += "<Category>";
  for (std::size_t i = 0; i < depth; ++i) xml += kOpen;
  xml +=
      "<Name>Inner</Name><template><Name>Deep</Name><item><Type>1</Type><PicPath>\\d.jpg</PicPath></item>"
      "</template>";
  for (std::size_t i = 0; i < depth; ++i) xml += kClose;
  return xml + "</Category>";
}

// The deepest nesting the reader accepts: as many levels as fit in the largest XML file it loads.
inline std::size_t DeepestCatalogueNesting() {
  const std::size_t frame = NestedCatalogue(0).size();
  const std::size_t perLevel = NestedCatalogue(1).size() - frame;
  return (msxml::kMaxDocumentBytes - frame) / perLevel;
}

}  // namespace zentrix::editor::testing

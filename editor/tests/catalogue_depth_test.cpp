// The catalogue reader over the deepest catalogue it accepts (categories nested as deep as the
// largest XML file it loads holds them), read and freed on a thread with a small stack: the reader
// walks the nesting without a recursion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/catalogue/template_catalogue.h"
#include "editor/tests/catalogue_shapes.h"
#include "platform/testing/growth_check.h"
#include "platform/testing/test_output.h"
#include "platform/ui/message_box.h"

namespace zentrix::editor {
namespace {

TEST(CatalogueDepth, TheDeepestCatalogueIsReadOnASmallStack) {
  const std::size_t depth = testing::DeepestCatalogueNesting();
  const std::string xml = testing::NestedCatalogue(depth);
  ASSERT_LE(xml.size(), msxml::kMaxDocumentBytes);
  ASSERT_GT(testing::NestedCatalogue(depth + 1).size(), msxml::kMaxDocumentBytes);
  const auto path = zentrix::testing::OutputDir() / "Templates.xml";
  std::ofstream(path, std::ios::binary) << xml;
  ui::ScriptedResponder boxes;
  ::testing::RunOnSmallStack([&] {
    CTemplateCatalogue catalogue;
    ASSERT_EQ(LoadTemplateCatalogue(CString(path.string()), catalogue), 1);
    // Every level is a category; the innermost holds the one template.
    ASSERT_EQ(catalogue.Nodes().size(), depth + 1);
    std::size_t levels = 0;
    const CatalogueNode* node = catalogue.TopLevel().at(0);
    for (; node->kind == kCategoryNode; node = node->children.at(0)) ++levels;
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node->name, "Deep");
    EXPECT_EQ(node->folder, "Inner\\Deep");
    EXPECT_EQ(CollectTemplateEntries(catalogue.TopLevel()[0], kShowAll).size(), 1u);
  });
  EXPECT_TRUE(boxes.Texts().empty());
}

}  // namespace
}  // namespace zentrix::editor

// Tokens as views of the source and syntax trees carved from an arena: what they point at must stay
// put while the lists and programs that own it are moved around.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "compiler/src/lexer.h"
#include "compiler/src/parser.h"

namespace cobbald::testing {
namespace {

TEST(SyntaxTree, TokenTextsSurviveTheirListBeingMoved) {
  const std::string source = "a = \"plain\" + 'with \\x41\\n escapes' + \"\\u00e9\"; #include \"inc.as\"\n";
  InfsMgr infos;
  Diagnostics d(infos);
  TokenList moved = Tokenize(source, "t.as", d);
  // Fill the decoded list past a deque block, then move the list: every view must still read.
  for (int i = 0; i < 100; ++i) moved.decoded.emplace_back(40, 'x');
  TokenList list = std::move(moved);
  ASSERT_EQ(d.errors(), 0);
  std::vector<std::string> strings;
  for (const Token& t : list.tokens)
    if (t.kind == Tok::String || t.kind == Tok::Include) strings.emplace_back(t.text);
  EXPECT_EQ(strings, (std::vector<std::string>{"plain", "with A\n escapes", "\xC3\xA9", "inc.as"}));
  // A string without escapes is the source itself, not a copy.
  const Token& plain = list.tokens[2];
  EXPECT_GE(plain.text.data(), source.data());
  EXPECT_LT(plain.text.data(), source.data() + source.size());
}

TEST(SyntaxTree, ArenaProgramsKeepTheirTreesWhenMovedAndAssigned) {
  InfsMgr infos;
  Diagnostics d(infos);
  ParseOptions options;
  options.arena = true;
  Program first = Parse("var a = [1, 2, {b: f(3)}];\nif (a) { trace(a); }\n", "one.as", options, d);
  Program second = Parse("x = y.z(1, 2, 3);\n", "two.as", options, d);
  ASSERT_EQ(d.errors(), 0);
  ASSERT_TRUE(first.arena && second.arena);
  // Assigning drops the old tree before its arena; the moved tree keeps its own.
  first = std::move(second);
  ASSERT_EQ(first.statements.size(), 1u);
  const Node* assign = first.statements[0]->kid(0);
  ASSERT_EQ(assign->kind, NodeKind::Assign);
  EXPECT_EQ(assign->kid(1)->kind, NodeKind::Call);
  EXPECT_EQ(assign->kid(1)->kids.size(), 4u);
  EXPECT_EQ(assign->kid(1)->kid(0)->text, "z");

  // Without the option, nodes come from the heap one by one.
  options.arena = false;
  Program heap = Parse("trace(1);\n", "three.as", options, d);
  EXPECT_FALSE(heap.arena);
  EXPECT_FALSE(heap.statements[0]->inArena);
  EXPECT_TRUE(first.statements[0]->inArena);
}

}  // namespace
}  // namespace cobbald::testing

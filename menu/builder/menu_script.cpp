#include "menu/builder/menu_script.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "menu/config/builder_settings.h"
#include "menu/properties/property_table.h"
#include "menu/properties/script_number.h"

namespace zentrix::menu {
namespace {

constexpr const char kStageLines[] = "_global.stageWidth = %d;\n\t\t\t\t\t\t _global.stageHeight = %d;\n\t";

constexpr const char kDeclarations[] =
    "Stage.align = \"TL\";\n"
    "\t\t\t\t\t\t   Stage.scaleMode = \"noScale\";\n"
    "\t\t\t\t\t\t   var RootItem = new Array();\n"
    "\t\t\t\t\t\t   var MainItem;\n"
    "\t\t\t\t\t\t   var Id = 0;\n"
    "\t\t\t\t\t\t   var levelid = 1;\n"
    "\t\t\t\t\t\t   var XScale, YScale;\n"
    "\t";

constexpr const char kClosingBlock[] =
    "if (RootItem.length > 0)\n"
    "\t\t\t\t  {\n"
    "\t\t\t\t\t  base.MakingRootMenu(RootItem);\n"
    "\t\t\t\t\t  base.item._visible = false;\n"
    "\t\t\t\t  }\n"
    "\t\t\t\t  if (RootItem.length == 0)\n"
    "\t\t\t\t  {\n"
    "\t\t\t\t\t  base.menu._visible = false;\n"
    "\t\t\t\t  }";

// Words a bare value may not be: they would change the meaning of the argument list.
constexpr std::array<std::string_view, 50> kKeywords = {
    "add",        "and",    "break",    "case",       "catch",     "class",     "continue",
    "default",    "delete", "do",       "dynamic",    "else",      "eq",        "extends",
    "finally",    "for",    "function", "ge",         "get",       "gt",        "if",
    "implements", "import", "in",       "instanceof", "interface", "intrinsic", "le",
    "lt",         "ne",     "new",      "not",        "or",        "private",   "public",
    "return",     "set",    "static",   "super",      "switch",    "this",      "throw",
    "try",        "typeof", "var",      "void",       "while",     "with",      "ifFrameLoaded",
    "tellTarget"};

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

bool IsNameStart(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == '$';
}

bool IsPlainName(std::string_view text) {
  if (text.empty() || !IsNameStart(text[0])) return false;
  for (char ch : text) {
    if (!IsNameStart(ch) && !IsDigit(ch)) return false;
  }
  for (std::string_view keyword : kKeywords) {
    if (text == keyword) return false;
  }
  return true;
}

// "," and the value of a descriptor in the form its row gives, looked up in rows by its key
// (ignoring case); nothing for a key the rows do not have or the script does not take.
void AppendScriptValue(CString& args, std::span<const PropertyRow> rows, const CPropertyInf& descriptor) {
  const PropertyRow* row = FindPropertyRow(rows, descriptor.key.view(), /*ignoreCase=*/true);
  if (row == nullptr) return;
  switch (row->script) {
    case ScriptForm::kQuoted:
      args += ",";
      args += QuoteScriptText(descriptor.value);
      break;
    case ScriptForm::kUnquoted:
      args += ",";
      args += UnquotedScriptValue(descriptor.value);
      break;
    case ScriptForm::kNotPassed:
      break;
  }
}

CString ItemFieldArgs(const CMenuItem& item) {
  CString args = QuoteScriptText(item.text);
  args += ",";
  args += QuoteScriptText(item.link);
  args += ",";
  args += QuoteScriptText(item.target);
  return args;
}

CString SubItemName(int level) {
  CString name;
  name.Format("SubItem%d", level);
  return name;
}

}  // namespace

CString EscapeScriptText(const CString& text) {
  std::string escaped;
  escaped.reserve(text.str().size());
  for (char ch : text.str()) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '"') {
      escaped += '\\';
      escaped += ch;
    } else if (ch == '\n') {
      escaped += "\\n";
    } else if (ch == '\r') {
      escaped += "\\r";
    } else if (byte < 0x20 && ch != '\t') {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      escaped += code;
    } else {
      escaped += ch;
    }
  }
  return CString(std::move(escaped));
}

CString QuoteScriptText(const CString& text) {
  CString quoted;
  quoted.Format("\"%s\"", EscapeScriptText(text).GetString());
  return quoted;
}

CString UnquotedScriptValue(const CString& value) {
  CString token = value;
  token.Trim();
  if (IsScriptNumberLiteral(token.view()) || IsPlainName(token.view())) return token;
  return QuoteScriptText(value);
}

CString GenerateGeneralArgs(const CPropertySet::DescriptorList& general) {
  CString args;
  for (const auto& descriptor : general) AppendScriptValue(args, GeneralPropertyRows(), *descriptor);
  return args;
}

CString GenerateItemArgs(const CPropertySet::DescriptorList& items) {
  CString args;
  for (const auto& descriptor : items) AppendScriptValue(args, ItemPropertyRows(), *descriptor);
  return args;
}

CString GenerateSubItemScript(int level, const CString& parentName, const CString& propertyArgs,
                              const CMenuItem* first) {
  std::string script;
  // One entry per open chain: the next item of that chain and its depth. Walking an item writes
  // its line, then continues with its children before its next sibling.
  struct Pending {
    const CMenuItem* item;
    int level;
  };
  std::vector<Pending> chains;
  if (first) chains.push_back({first, level});
  while (!chains.empty()) {
    Pending& top = chains.back();
    const CMenuItem* item = top.item;
    const int depth = top.level;
    top.item = item->next.get();
    if (!top.item) chains.pop_back();

    const CString parent = depth == level ? parentName : SubItemName(depth - 1);
    script += SubItemName(depth).str();
    script += " = ";
    script += parent.str();
    script += ".MakingSub(";
    script += ItemFieldArgs(*item).str();
    script += propertyArgs.str();
    script += ");\n\t";
    if (item->firstChild) chains.push_back({item->firstChild.get(), depth + 1});
  }
  return CString(std::move(script));
}

namespace {

// The whole script: the menu's settings from `head`, then each top-level item with its submenu.
CString MenuScriptText(const CMenuData& head, const std::vector<const CMenuItem*>& topLevel) {
  using DescriptorList = CPropertySet::DescriptorList;
  const DescriptorList generalList = head.general ? head.general->Descriptors() : DescriptorList();
  const DescriptorList rootList = head.rootMenu ? head.rootMenu->Descriptors() : DescriptorList();
  const DescriptorList subList = head.subMenu ? head.subMenu->Descriptors() : DescriptorList();

  const int stageWidth = head.general ? ParseStageSize(head.general->GetValue("stageWidth")) : 0;
  const int stageHeight = head.general ? ParseStageSize(head.general->GetValue("stageHeight")) : 0;
  CString script;
  script.Format(kStageLines, stageWidth, stageHeight);
  script += kDeclarations;

  const CString general = GenerateGeneralArgs(generalList);
  CString rootArgs = general;
  rootArgs += GenerateItemArgs(rootList);
  CString subArgs = general;
  subArgs += GenerateItemArgs(subList);

  std::string body;
  for (const CMenuItem* item : topLevel) {
    body += "MainItem = new CCurItems(++Id, 1, 0,";
    body += ItemFieldArgs(*item).str();
    body += rootArgs.str();
    body += ");\n\t";
    body += "RootItem.push(MainItem);\n\t";
    if (item->firstChild) body += GenerateSubItemScript(1, "MainItem", subArgs, item->firstChild.get()).str();
  }
  script += CString(std::move(body));
  script += kClosingBlock;
  return script;
}

}  // namespace

CString GenerateMenuScriptText(const CMenuData& data) {
  std::vector<const CMenuItem*> topLevel;
  for (const CMenuItem* item = data.root ? data.root->next.get() : nullptr; item; item = item->next.get())
    topLevel.push_back(item);
  return MenuScriptText(data, topLevel);
}

CString GenerateMenuScriptText(const CMenuSnapshot& snapshot) {
  return MenuScriptText(snapshot.Head(), snapshot.Items());
}

}  // namespace zentrix::menu

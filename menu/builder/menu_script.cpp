#include "menu/builder/menu_script.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "compiler/swf_compiler.h"
#include "menu/config/builder_settings.h"
#include "menu/config/config_numbers.h"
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

// An argument whose text is longer than this is set once, to a variable named kSharedValuePrefix and
// a number, before the items, and every item passes the variable: a value every item of a level
// takes costs the script its length once, not once per item. Shorter ones stand in every item
// line as they are (a variable costs the player a look-up per item).
constexpr std::size_t kSharedValueCharacters = 64;
constexpr std::string_view kSharedValuePrefix = "LongValue";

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
  // A bare name of a value must not name a value the script sets once (SharedValues).
  if (text.starts_with(kSharedValuePrefix)) return false;
  for (char ch : text) {
    if (!IsNameStart(ch) && !IsDigit(ch)) return false;
  }
  for (std::string_view keyword : kKeywords) {
    if (text == keyword) return false;
  }
  return true;
}

// The long arguments of a script, each set once: their texts and the statements that set them.
class SharedValues {
 public:
  // The argument as an item line passes it: the text itself when it is short, else the name of
  // the variable set to it (one per distinct text).
  std::string Use(std::string argument, std::string_view key) {
    if (argument.size() <= kSharedValueCharacters) return argument;
    for (std::size_t i = 0; i < texts_.size(); ++i)
      if (texts_[i] == argument) return Name(i);
    const std::string name = Name(texts_.size());
    const std::string statement = "var " + name + " = " + argument + ";\n\t";
    if (statement.size() > longest_) {
      longest_ = statement.size();
      longestKey_ = key;
    }
    statements_ += statement;
    texts_.push_back(std::move(argument));
    return name;
  }
  const std::string& Statements() const { return statements_; }
  std::size_t LongestStatement() const { return longest_; }
  const std::string& LongestKey() const { return longestKey_; }

 private:
  std::size_t longest_ = 0;
  std::string longestKey_;
  static std::string Name(std::size_t index) {
    return std::string(kSharedValuePrefix) + std::to_string(index);
  }
  std::vector<std::string> texts_;  // at most one per property row the script takes
  std::string statements_;
};

// "," and the value of a descriptor in the form its row gives, looked up in rows by its key
// (ignoring case), through `shared` when there is one; nothing for a key the rows do not have or
// the script does not take.
void AppendScriptValue(CString& args, std::span<const PropertyRow> rows, const CPropertyInf& descriptor,
                       SharedValues* shared) {
  const PropertyRow* row = FindPropertyRow(rows, descriptor.key.view(), /*ignoreCase=*/true);
  if (row == nullptr) return;
  CString argument;
  switch (row->script) {
    case ScriptForm::kQuoted:
      argument = QuoteScriptText(descriptor.value);
      break;
    case ScriptForm::kUnquoted:
      argument = UnquotedScriptValue(descriptor.value);
      break;
    case ScriptForm::kNotPassed:
      return;
  }
  args += ",";
  args += shared ? CString(shared->Use(argument.str(), row->key)) : argument;
}

CString GeneralArgs(const CPropertySet::DescriptorList& general, SharedValues* shared) {
  CString args;
  for (const auto& descriptor : general) AppendScriptValue(args, GeneralPropertyRows(), *descriptor, shared);
  return args;
}

CString ItemArgs(const CPropertySet::DescriptorList& items, SharedValues* shared) {
  CString args;
  for (const auto& descriptor : items) AppendScriptValue(args, ItemPropertyRows(), *descriptor, shared);
  return args;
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
  return GeneralArgs(general, nullptr);
}

CString GenerateItemArgs(const CPropertySet::DescriptorList& items) {
  return ItemArgs(items, nullptr);
}

namespace {

// The longest statement of a script so far, and the item it makes, if it makes one.
struct StatementMeasure {
  std::size_t longest = 0;
  const CMenuItem* item = nullptr;

  void Took(std::size_t bytes, const CMenuItem* of) {
    if (bytes <= longest) return;
    longest = bytes;
    item = of;
  }
};

// Asked before each item's statement: true stops the script (null: never).
using StopCheck = std::function<bool()>;

bool StopAsked(const StopCheck* stopped) {
  return stopped != nullptr && (*stopped)();
}

// Appends the MakingSub lines of GenerateSubItemScript, measuring each; false when `stopped` asked to
// stop before one of them.
bool AppendSubItemLines(std::string& script, int level, const CString& parentName,
                        const CString& propertyArgs, const CMenuItem* first, StatementMeasure& measure,
                        const StopCheck* stopped) {
  // One entry per open chain: the next item of that chain and its depth. Walking an item writes
  // its line, then continues with its children before its next sibling.
  struct Pending {
    const CMenuItem* item;
    int level;
  };
  std::vector<Pending> chains;
  if (first) chains.push_back({first, level});
  while (!chains.empty()) {
    if (StopAsked(stopped)) return false;
    Pending& top = chains.back();
    const CMenuItem* item = top.item;
    const int depth = top.level;
    top.item = item->next.get();
    if (!top.item) chains.pop_back();

    const std::size_t start = script.size();
    const CString parent = depth == level ? parentName : SubItemName(depth - 1);
    script += SubItemName(depth).str();
    script += " = ";
    script += parent.str();
    script += ".MakingSub(";
    script += ItemFieldArgs(*item).str();
    script += propertyArgs.str();
    script += ");\n\t";
    measure.Took(script.size() - start, item);
    if (item->firstChild) chains.push_back({item->firstChild.get(), depth + 1});
  }
  return true;
}

}  // namespace

CString GenerateSubItemScript(int level, const CString& parentName, const CString& propertyArgs,
                              const CMenuItem* first) {
  std::string script;
  StatementMeasure measure;
  AppendSubItemLines(script, level, parentName, propertyArgs, first, measure, nullptr);
  return CString(std::move(script));
}

namespace {

// The whole script: the menu's settings from `head`, then each top-level item with its submenu;
// nothing when `stopped` asked to stop before an item.
std::optional<MenuScript> MenuScriptOf(const CMenuData& head, const std::vector<const CMenuItem*>& topLevel,
                                       const StopCheck* stopped) {
  using DescriptorList = CPropertySet::DescriptorList;
  const DescriptorList generalList = head.general ? head.general->Descriptors() : DescriptorList();
  const DescriptorList rootList = head.rootMenu ? head.rootMenu->Descriptors() : DescriptorList();
  const DescriptorList subList = head.subMenu ? head.subMenu->Descriptors() : DescriptorList();

  const int stageWidth = head.general ? ParseStageSize(head.general->GetValue("stageWidth")) : 0;
  const int stageHeight = head.general ? ParseStageSize(head.general->GetValue("stageHeight")) : 0;
  CString opening;
  opening.Format(kStageLines, stageWidth, stageHeight);
  opening += kDeclarations;

  SharedValues shared;
  const CString general = GeneralArgs(generalList, &shared);
  CString rootArgs = general;
  rootArgs += ItemArgs(rootList, &shared);
  CString subArgs = general;
  subArgs += ItemArgs(subList, &shared);

  std::string script = opening.str();
  script += shared.Statements();
  StatementMeasure measure;
  for (const CMenuItem* item : topLevel) {
    if (StopAsked(stopped)) return std::nullopt;
    const std::size_t start = script.size();
    script += "MainItem = new CCurItems(++Id, 1, 0,";
    script += ItemFieldArgs(*item).str();
    script += rootArgs.str();
    script += ");\n\t";
    measure.Took(script.size() - start, item);
    script += "RootItem.push(MainItem);\n\t";
    if (item->firstChild &&
        !AppendSubItemLines(script, 1, "MainItem", subArgs, item->firstChild.get(), measure, stopped))
      return std::nullopt;
  }
  script += kClosingBlock;

  MenuScript made;
  made.text = CString(std::move(script));
  made.longestItemStatement = measure.longest;
  made.longestItem = measure.item;
  made.longestSharedStatement = shared.LongestStatement();
  made.longestSharedKey = shared.LongestKey();
  return made;
}

}  // namespace

MenuScript BuildMenuScript(const CMenuData& data) {
  std::vector<const CMenuItem*> topLevel;
  for (const CMenuItem* item = data.root ? data.root->next.get() : nullptr; item; item = item->next.get())
    topLevel.push_back(item);
  return *MenuScriptOf(data, topLevel, nullptr);
}

MenuScript BuildMenuScript(const CMenuSnapshot& snapshot) {
  return *MenuScriptOf(snapshot.Head(), snapshot.Items(), nullptr);
}

std::optional<MenuScript> BuildMenuScript(const CMenuSnapshot& snapshot,
                                          const std::function<bool()>& stopped) {
  return MenuScriptOf(snapshot.Head(), snapshot.Items(), &stopped);
}

CString GenerateMenuScriptText(const CMenuData& data) {
  return BuildMenuScript(data).text;
}

CString GenerateMenuScriptText(const CMenuSnapshot& snapshot) {
  return BuildMenuScript(snapshot).text;
}

std::optional<std::string> MenuScriptTooLarge(const MenuScript& script) {
  const auto megabytes = [](std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return std::string(text);
  };
  const auto itemNamed = [](const CMenuItem& item) {
    std::string named = "\"" + ValueExcerpt(item.text.view()) + "\"";
    if (!item.link.IsEmpty()) named += " (link \"" + ValueExcerpt(item.link.view()) + "\")";
    return named;
  };
  const std::size_t total = script.text.str().size();
  if (total > kCobbaldMaxFrameScriptBytes) {
    std::string told =
        "The menu is too large to be made into a movie: its script would take " + megabytes(total) +
        ", more than the " + megabytes(kCobbaldMaxFrameScriptBytes) +
        " a movie's script can take. Shorten the texts, links or targets of its items, or make it "
        "of fewer items";
    if (script.longestItem)
      told += "; the longest item is " + itemNamed(*script.longestItem) + ", " +
              megabytes(script.longestItemStatement) + " of the script";
    return told + ".";
  }
  if (script.longestItem && script.longestItemStatement > kCobbaldMaxStatementBytes)
    return "The item " + itemNamed(*script.longestItem) +
           " is too long to be made into the menu's movie: its " + "text, link, target and look take " +
           megabytes(script.longestItemStatement) + " of the script, more than the " +
           megabytes(kCobbaldMaxStatementBytes) + " one item can take. Shorten its text, link or target.";
  if (script.longestSharedStatement > kCobbaldMaxStatementBytes)
    return "The value of the property " + script.longestSharedKey + " is too long to be made into the " +
           "menu's movie: it takes " + megabytes(script.longestSharedStatement) +
           " of the script, more than the " + megabytes(kCobbaldMaxStatementBytes) + " one value can take.";
  return std::nullopt;
}

}  // namespace zentrix::menu

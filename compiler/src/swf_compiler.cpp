// The exported API classes over the compiler session.
#include "compiler/swf_compiler.h"

#include <algorithm>
#include <sstream>
#include <tuple>

#include "compiler/src/compile_stack.h"
#include "compiler/src/session.h"

namespace {

// A compile that could not start its thread: no bytes, and the reason.
int NotStarted(BinCode& code, InfsMgr& infos, const std::string& failure) {
  // Emptying code makes binSize 0 and getBin nullptr. The single error has no file and position
  // 0:0, so Format gives ":0:0: error: ...". The -1 matches a failed Build.
  code.assign({});
  infos.add(InfMessage{true, "", 0, 0, "The compiler could not start its work: " + failure});
  return -1;
}

// The classes in dependency order, compiling those still pending. Without a thread to compile on,
// the list is made on the caller's stack: classes are rarely nested, and a list left empty would
// drop every class of the build without a word.
std::vector<cobbald::ClassInfo*> OrderedClasses(cobbald::Session& session) {
  std::vector<cobbald::ClassInfo*> classes;
  std::string failure;
  // When the compile stack cannot run the call, the same call runs on this thread, so the list is
  // still produced.
  if (!cobbald::RunOnCompileStack([&] { classes = session.orderedClasses(); }, failure))
    classes = session.orderedClasses();
  return classes;
}

}  // namespace

BinCode::BinCode() = default;
BinCode::~BinCode() = default;
unsigned BinCode::binSize() {
  // The vector's size is narrowed to unsigned.
  return static_cast<unsigned>(bytes_.size());
}
unsigned char* BinCode::getBin() {
  // An empty buffer gives nullptr rather than data() of an empty vector, which callers test before
  // copying.
  return bytes_.empty() ? nullptr : bytes_.data();
}
void BinCode::assign(std::vector<unsigned char> bytes) {
  // The bytes are taken by value and moved in, so a caller passing a temporary does not copy them
  // twice.
  bytes_ = std::move(bytes);
}

std::string InfMessage::Format() const {
  std::ostringstream s;
  s << file << ':' << line << ':' << column << ": " << (error ? "error" : "warning") << ": " << text;
  return s.str();
}

InfsMgr::InfsMgr() = default;
InfsMgr::InfsMgr(const InfsMgr& other) = default;
InfsMgr& InfsMgr::operator=(const InfsMgr& other) = default;
InfsMgr::~InfsMgr() = default;

int InfsMgr::errorCount() const {
  int count = 0;
  // Warnings are not counted. GetNextClass turns any non-zero count into status -1.
  for (const InfMessage& m : messages_) count += m.error ? 1 : 0;
  return count;
}
void InfsMgr::add(InfMessage message) {
  messages_.push_back(std::move(message));
}
void InfsMgr::append(const InfsMgr& other) {
  messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
}
void InfsMgr::clear() {
  messages_.clear();
}
void InfsMgr::sortByPosition() {
  // stable_sort keeps messages at the same file, line and column in the order they were added.
  std::stable_sort(messages_.begin(), messages_.end(), [](const InfMessage& a, const InfMessage& b) {
    // std::tie compares file first, as a string, then line, then column.
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
}
std::string InfsMgr::text() const {
  std::string all;
  // Every message ends with a newline, the last one included; an empty list gives an empty string.
  for (const InfMessage& m : messages_) all += m.Format() + "\n";
  return all;
}

SWFClassInf::SWFClassInf() = default;
SWFClassInf::~SWFClassInf() = default;

// Both bool flags are ignored, and a null options pointer is passed on as an empty string.
SWFCompiler::SWFCompiler(int playerVersion, int scriptVersion, bool, bool, const char* options)
    : session_(std::make_unique<cobbald::Session>(playerVersion, scriptVersion, options ? options : "")) {}

SWFCompiler::~SWFCompiler() = default;

void SWFCompiler::initialize(SceneByNameProc sceneByName, SceneByNumberProc sceneByNumber,
                             FrameLabelProc frameLabel, FindClassFileProc findClassFile,
                             ResolveIncludeProc resolveInclude, void* user) {
  // The six look-ups and the user value are handed to the session together, in this order, each
  // time a build starts.
  session_->startBuild({sceneByName, sceneByNumber, frameLabel, findClassFile, resolveInclude, user});
}

int SWFCompiler::Build(_CODE_TYPE kind, char* sourcePath, BinCode& code, InfsMgr& infos, int sceneNumber,
                       void*) {
  // A null path fails before the session or the compile stack is touched.
  if (!sourcePath) {
    code.assign({});
    infos.add(InfMessage{true, "", 0, 0, "No script file given"});
    return -1;
  }
  int result = -1;
  std::string failure;
  // result stays -1 unless the lambda ran. A stack failure is reported through NotStarted, which
  // also empties code.
  if (!cobbald::RunOnCompileStack(
          [&] { result = session_->buildFile(kind, sourcePath, code, infos, sceneNumber); }, failure))
    return NotStarted(code, infos, failure);
  return result;
}

int SWFCompiler::BuildText(_CODE_TYPE kind, const std::string& text, const std::string& fileName,
                           BinCode& code, InfsMgr& infos, int sceneNumber) {
  int result = -1;
  std::string failure;
  if (!cobbald::RunOnCompileStack(
          [&] { result = session_->build(kind, text, fileName, code, infos, sceneNumber); }, failure))
    return NotStarted(code, infos, failure);
  return result;
}

void SWFCompiler::SetStopCheck(StopProc stopped, void* user) {
  // Only stored in the session; it takes effect in the builds that follow.
  session_->setStopCheck(stopped, user);
}

bool SWFCompiler::LoadClass(char* className) {
  // A null or empty name answers false before the session is asked.
  if (!className || !*className) return false;
  bool loaded = false;
  std::string failure;
  // True only when the stack ran the call and the session reported the class loaded.
  return cobbald::RunOnCompileStack([&] { loaded = session_->loadClass(className); }, failure) && loaded;
}

// Positions are 1-based indexes into the ordered class list, carried in the pointer.
void* SWFCompiler::GetFirstClassPosition() {
  // Position 1 names the first class, and nullptr means there are none. The list is rebuilt on
  // every call, so positions index a fresh ordering each time.
  return OrderedClasses(*session_).empty() ? nullptr : reinterpret_cast<void*>(std::uintptr_t{1});
}

void SWFCompiler::GetNextClass(SWFClassInf& info, void*& position) {
  std::vector<cobbald::ClassInfo*> classes = OrderedClasses(*session_);
  std::size_t index = reinterpret_cast<std::uintptr_t>(position);
  // Position 0, or one past the list, ends the iteration with nullptr and leaves info untouched.
  if (index == 0 || index > classes.size()) {
    position = nullptr;
    return;
  }
  cobbald::ClassInfo& cls = *classes[index - 1];
  info.className = cls.fullName;
  info.infos = cls.infos;
  info.status = cls.infos.errorCount() ? -1 : 0;
  // hasCode is 1 only when the class has bytes and no errors. A class with errors hands back an
  // empty BinCode even if bytes were produced.
  info.hasCode = (!cls.code.empty() && info.status == 0) ? 1 : 0;
  info.code.assign(info.hasCode ? cls.code : std::vector<unsigned char>());
  // With 3 classes, positions 1 and 2 advance to 2 and 3, and position 3 returns the last class
  // and sets position to nullptr.
  position = index < classes.size() ? reinterpret_cast<void*>(std::uintptr_t{index + 1}) : nullptr;
}

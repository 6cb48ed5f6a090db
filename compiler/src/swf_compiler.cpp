// The exported API classes over the compiler session.
#include "compiler/swf_compiler.h"

#include <algorithm>
#include <sstream>
#include <tuple>

#include "compiler/src/session.h"

BinCode::BinCode() = default;
BinCode::~BinCode() = default;
unsigned BinCode::binSize() {
  return static_cast<unsigned>(bytes_.size());
}
unsigned char* BinCode::getBin() {
  return bytes_.empty() ? nullptr : bytes_.data();
}
void BinCode::assign(std::vector<unsigned char> bytes) {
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
  std::stable_sort(messages_.begin(), messages_.end(), [](const InfMessage& a, const InfMessage& b) {
    return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
  });
}
std::string InfsMgr::text() const {
  std::string all;
  for (const InfMessage& m : messages_) all += m.Format() + "\n";
  return all;
}

SWFClassInf::SWFClassInf() = default;
SWFClassInf::~SWFClassInf() = default;

SWFCompiler::SWFCompiler(int playerVersion, int scriptVersion, bool, bool, const char* options)
    : session_(std::make_unique<cobbald::Session>(playerVersion, scriptVersion, options ? options : "")) {}

SWFCompiler::~SWFCompiler() = default;

void SWFCompiler::initialize(SceneByNameProc sceneByName, SceneByNumberProc sceneByNumber,
                             FrameLabelProc frameLabel, FindClassFileProc findClassFile,
                             ResolveIncludeProc resolveInclude, void* user) {
  session_->startBuild({sceneByName, sceneByNumber, frameLabel, findClassFile, resolveInclude, user});
}

int SWFCompiler::Build(_CODE_TYPE kind, char* sourcePath, BinCode& code, InfsMgr& infos, int sceneNumber,
                       void*) {
  if (!sourcePath) {
    code.assign({});
    infos.add(InfMessage{true, "", 0, 0, "No script file given"});
    return -1;
  }
  return session_->buildFile(kind, sourcePath, code, infos, sceneNumber);
}

int SWFCompiler::BuildText(_CODE_TYPE kind, const std::string& text, const std::string& fileName,
                           BinCode& code, InfsMgr& infos, int sceneNumber) {
  return session_->build(kind, text, fileName, code, infos, sceneNumber);
}

bool SWFCompiler::LoadClass(char* className) {
  if (!className || !*className) return false;
  return session_->loadClass(className);
}

// Positions are 1-based indexes into the ordered class list, carried in the pointer.
void* SWFCompiler::GetFirstClassPosition() {
  return session_->orderedClasses().empty() ? nullptr : reinterpret_cast<void*>(std::uintptr_t{1});
}

void SWFCompiler::GetNextClass(SWFClassInf& info, void*& position) {
  std::vector<cobbald::ClassInfo*> classes = session_->orderedClasses();
  std::size_t index = reinterpret_cast<std::uintptr_t>(position);
  if (index == 0 || index > classes.size()) {
    position = nullptr;
    return;
  }
  cobbald::ClassInfo& cls = *classes[index - 1];
  info.className = cls.fullName;
  info.infos = cls.infos;
  info.status = cls.infos.errorCount() ? -1 : 0;
  info.hasCode = (!cls.code.empty() && info.status == 0) ? 1 : 0;
  info.code.assign(info.hasCode ? cls.code : std::vector<unsigned char>());
  position = index < classes.size() ? reinterpret_cast<void*>(std::uintptr_t{index + 1}) : nullptr;
}

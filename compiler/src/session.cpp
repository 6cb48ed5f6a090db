/*
 * Holds a class table across builds and compiles frame, button and clip scripts against it. build
 * parses a script, emits and assembles its byte code, and for button and clip scripts packs one
 * handler per on or onClipEvent block. Class names met on the way go through findClass and load,
 * which read, parse and declare a class and queue it in pending_; compilePending then packages the
 * queued classes. startBuild keeps the table only while every recorded file stamp and class-file
 * look-up gives the same answer, and orderedClasses lists the used classes, each after those it
 * needs.
 */
#include "compiler/src/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "compiler/src/class_packager.h"
#include "compiler/src/handlers.h"
#include "compiler/src/limits.h"
#include "compiler/src/parser.h"

namespace cobbald {
namespace {

// Room for a path the look-up call-backs write.
constexpr std::size_t kPathBufferSize = 4096;
// Class-file look-ups remembered for the next build's check; past this the class table starts anew.
constexpr std::size_t kMaxRememberedLookups = 4096;

// Keeps a class on the stack of classes being loaded or compiled while it is in scope.
class ActiveClass {
 public:
  // Pushing in the constructor and popping in the destructor keeps the stack matched on each of
  // load's early returns.
  ActiveClass(std::vector<ClassInfo*>& stack, ClassInfo* cls) : stack_(stack) { stack_.push_back(cls); }
  ~ActiveClass() { stack_.pop_back(); }
  ActiveClass(const ActiveClass&) = delete;
  ActiveClass& operator=(const ActiveClass&) = delete;

 private:
  std::vector<ClassInfo*>& stack_;
};

// The text before the last '/' or '\': "a/b/c.as" gives "a/b"; a bare file name gives an empty
// string.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A leading slash or backslash, or a drive letter form like "C:", counts as absolute.
bool IsAbsolute(const std::string& path) {
  return !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
}

}  // namespace

// Tries the path as given, then with backslashes turned into slashes; the first candidate that
// opens as a regular file and reads through is returned.
std::optional<std::string> ReadSourceFile(const std::string& path, std::string* reason, FileStamp* stamp) {
  std::string slashed;
  const std::string* candidates[2] = {&path, nullptr};
  if (path.find('\\') != std::string::npos) {
    slashed = path;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    candidates[1] = &slashed;
  }
  for (const std::string* candidate : candidates) {
    if (!candidate) continue;
    // Non-blocking: a pipe or a device answers at once, and is refused below.
    const int fd = ::open(candidate->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      ::close(fd);
      continue;
    }
    // A regular file over the limit ends the search at once, without trying the other spelling.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxSourceBytes) {
      ::close(fd);
      if (reason) *reason = "file is larger than " + std::to_string(kMaxSourceBytes) + " bytes";
      return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    bool failed = false;
    while (!failed) {
      // The buffer also grows when fstat reported zero bytes: an empty file gets 4096 bytes, read
      // returns 0, and the resize below cuts it back to 0.
      if (done == text.size()) text.resize(text.size() + 4096);  // grew since fstat
      const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // A return of 0 is the end of the file; only a negative one is a failure.
        failed = got < 0;
        break;
      }
      done += static_cast<std::size_t>(got);
      // A file that keeps growing past the limit is treated as a failed read.
      if (done > kMaxSourceBytes) failed = true;
    }
    ::close(fd);
    // A failed read moves on to the next candidate, so the caller sees only the generic reason.
    if (failed) continue;
    text.resize(done);
    // The stamp is the fstat size and the modification time in nanoseconds, the same form StampOf
    // builds for later comparison.
    if (stamp)
      *stamp = FileStamp{static_cast<std::uintmax_t>(info.st_size),
                         static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    return text;
  }
  if (reason) *reason = "file not found or not readable";
  return std::nullopt;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uintmax_t>(info.st_size),
                   static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

namespace {

// Once a class is packaged only its declarations are asked for (member names, types, parameter
// lists); the bodies of its methods and the initialisers of its fields go, and with them the arena
// they were parsed into. Kept, every class of a build held its whole tree to the end, and the
// allocator slowed with the heap they filled.
void DropBodies(ClassInfo& cls) {
  // A class that failed before declaring has no data, so there is nothing to drop.
  if (!cls.data) return;
  for (ClassMember& m : cls.data->members) {
    m.init.reset();
    if (m.function && m.function->fn) m.function->fn->body.reset();
  }
  if (cls.program) cls.program->arena.reset();
}

}  // namespace

Session::Session(int playerVersion, int scriptVersion, std::string options)
    : scriptVersion_(scriptVersion), options_(std::move(options)) {
  // Player versions are held to 6 through 10: 5 becomes 6 and 12 becomes 10.
  settings_.swfVersion = std::clamp(playerVersion, 6, 10);
}

SceneLookup Session::sceneLookup(int sceneNumber, bool* used) const {
  SceneLookup s;
  // The call-backs are copied into each lambda, so the lookup keeps those of this call even after
  // a later startBuild replaces callbacks_.
  Callbacks c = callbacks_;
  if (c.sceneByName)
    s.sceneByName = [c, used](const std::string& name) {
      // used is set by any scene or label query; compilePending passes classUsedMovie_ here, which
      // makes classTableStillValid drop the table.
      if (used) *used = true;
      return c.sceneByName(c.user, name.c_str());
    };
  if (c.sceneByNumber)
    s.sceneByNumber = [c, used](int n) {
      if (used) *used = true;
      return c.sceneByNumber(c.user, n);
    };
  if (c.frameLabel)
    s.frameLabel = [c, used](int scene, const std::string& label) {
      if (used) *used = true;
      return c.frameLabel(c.user, scene, label.c_str());
    };
  s.currentScene = sceneNumber;
  return s;
}

void Session::startBuild(const Callbacks& callbacks) {
  // A different class-file look-up call-back makes the remembered look-ups meaningless, so the
  // table is cleared.
  const bool sameLookup = callbacks.findClassFile == callbacks_.findClassFile;
  callbacks_ = callbacks;
  optionsReported_ = false;
  // used_ starts empty so orderedClasses lists only classes this build marks.
  used_.clear();
  orderedValid_ = false;
  if (!sameLookup || !classTableStillValid()) clearClassTable();
  statements_.startBuild();
}

void Session::setReuseStatements(bool on) {
  reuseStatements_ = on;
  if (!on) statements_.clear();
}

bool Session::classTableStillValid() const {
  // The table is dropped when a class queried scene data, work is still pending, too many look-ups
  // were remembered or the table is full.
  if (classUsedMovie_ || !pending_.empty() || lookups_.size() > kMaxRememberedLookups ||
      static_cast<int>(loadOrder_.size()) >= kMaxClasses)
    return false;
  for (const auto& [name, cls] : classes_)
    if (!cls->builtin && cls->state != ClassInfo::State::Done) return false;
  for (const auto& [file, stamp] : files_) {
    std::optional<FileStamp> now = StampOf(file);
    // A class file that changed or is gone invalidates the table.
    if (!now || !(*now == stamp)) return false;
  }
  // Without a look-up call-back the table holds only if nothing was ever looked up.
  if (!callbacks_.findClassFile) return lookups_.empty();
  std::vector<char> buffer(kPathBufferSize + 1, 0);
  for (const auto& [key, answer] : lookups_) {
    buffer[0] = '\0';
    const bool found = callbacks_.findClassFile(key.first.c_str(), buffer.data(), key.second.c_str(),
                                                static_cast<int>(kPathBufferSize));
    // Each look-up is asked again and must give the same path, or again nothing, as when it was
    // recorded.
    if ((found ? std::string(buffer.data()) : std::string()) != answer) return false;
  }
  return true;
}

void Session::clearClassTable() {
  classes_.clear();
  loadOrder_.clear();
  pending_.clear();
  missing_.clear();
  lookups_.clear();
  files_.clear();
  classUsedMovie_ = false;
  ordered_.clear();
  orderedValid_ = false;
  statements_.clear();  // their code resolved names through the table
}

void Session::markUsed(const std::string& fullName) {
  // Returning when the name was already there stops the recursion, also around cycles of classes.
  if (!used_.insert(fullName).second) return;
  orderedValid_ = false;
  ClassInfo* cls = classInfo(fullName);
  // A name not yet in the table is still recorded as used.
  if (!cls) return;
  if (!cls->superName.empty()) markUsed(cls->superName);
  for (const std::string& name : cls->interfaces) markUsed(name);
  for (const std::string& name : cls->initDependencies) markUsed(name);
  for (const std::string& name : cls->uses) markUsed(name);
}

std::string Session::findClassFile(const std::string& fullName, const std::string& fromFile) {
  std::vector<char> buffer(kPathBufferSize + 1, 0);  // the extra byte always terminates the answer
  std::string answer;
  if (callbacks_.findClassFile(fullName.c_str(), buffer.data(), fromFile.c_str(),
                               static_cast<int>(kPathBufferSize)))
    answer = buffer.data();
  // Not-found answers are remembered as empty strings, and classTableStillValid replays every
  // entry; callers must have checked that the call-back exists.
  lookups_[{fullName, fromFile}] = answer;
  return answer;
}

int Session::buildFile(int kind, const std::string& path, BinCode& code, InfsMgr& infos, int sceneNumber) {
  std::string reason;
  std::optional<std::string> text = ReadSourceFile(path, &reason);
  if (!text) {
    // A read failure leaves empty code and reports with position 0, 0.
    code.assign({});
    infos.add(InfMessage{true, path, 0, 0, "Cannot read the script: " + reason});
    return -1;
  }
  return build(kind, *text, path, code, infos, sceneNumber);
}

// Returns 0 with code filled, or -1 with code empty and messages sorted by position; kind must be
// 1 to 3.
int Session::build(int kind, const std::string& text, const std::string& file, BinCode& code, InfsMgr& infos,
                   int sceneNumber) {
  code.assign({});
  Diagnostics d(infos);
  if (kind < 1 || kind > 3) {
    d.error(file, SourcePos{}, "Unknown script kind " + std::to_string(kind));
    return -1;
  }
  // Frame scripts have their own size limit; the other kinds are held to kMaxSourceBytes.
  const std::size_t limit = kind == FRAME_ACTIONS ? kMaxFrameScriptBytes : kMaxSourceBytes;
  if (text.size() > limit) {
    d.error(file, SourcePos{}, "Script is larger than " + std::to_string(limit) + " bytes");
    return -1;
  }
  ParseOptions options;
  // on and onClipEvent handlers are parsed only outside frame scripts.
  options.allowHandlers = kind != FRAME_ACTIONS;
  options.arena = true;  // the script's tree goes at the end of this build
  std::string mainFile = file;
  // An include path comes from the call-back when there is one, else an absolute path as written,
  // else relative to the including file's folder or the main file's: "lib.as" from "/x/main.as" is
  // "/x/lib.as".
  options.include = [this, mainFile](const std::string& includePath,
                                     const std::string& fromFile) -> std::optional<IncludedFile> {
    std::string resolved;
    if (callbacks_.resolveInclude) {
      // One byte more than the call-back is told, so its answer always ends in a terminator.
      std::vector<char> buffer(kPathBufferSize + 1, 0);
      if (!callbacks_.resolveInclude(includePath.c_str(), fromFile.c_str(), buffer.data(), mainFile.c_str(),
                                     static_cast<int>(kPathBufferSize)))
        return std::nullopt;
      resolved = buffer.data();
    } else if (IsAbsolute(includePath)) {
      resolved = includePath;
    } else {
      std::string folder = FolderOf(fromFile.empty() ? mainFile : fromFile);
      // A relative include with no folder to start from is not found.
      if (folder.empty()) return std::nullopt;
      resolved = folder + "/" + includePath;
    }
    std::optional<std::string> included = ReadSourceFile(resolved);
    if (!included) return std::nullopt;
    return IncludedFile{resolved, *included};
  };
  // Unsupported options are warned about once per build; startBuild resets the flag.
  if (!options_.empty() && !optionsReported_) {
    optionsReported_ = true;
    d.warning(file, SourcePos{}, "Compiler options are not supported and were ignored: " + options_);
  }
  // A frame script over kMaxSourceBytes is cut into parts and built part by part.
  if (kind == FRAME_ACTIONS && text.size() > kMaxSourceBytes) {
    std::vector<std::uint8_t> bytes;
    const bool built = buildInParts(text, file, sceneNumber, options, bytes, infos);
    compilePending();
    if (!built || d.errors() > 0) {
      infos.sortByPosition();
      return -1;
    }
    code.assign(std::move(bytes));
    return 0;
  }
  // Falls through to the full parse when buildReusing gives nothing.
  if (kind == FRAME_ACTIONS && reuseStatements_) {
    if (std::optional<std::vector<std::uint8_t>> reused = buildReusing(text, file, sceneNumber, options)) {
      compilePending();
      code.assign(std::move(*reused));
      return 0;
    }
  }
  Program program = Parse(text, file, options, d);
  // No used pointer here, so the script's own scene queries do not mark the class table.
  SceneLookup scenes = sceneLookup(sceneNumber);
  std::vector<std::uint8_t> bytes;
  if (d.errors() == 0) {
    if (kind == FRAME_ACTIONS) {
      Emitter emitter(*this, d, settings_, scenes, file);
      CodeBlock block;
      std::vector<Node*> statements;
      for (NodePtr& s : program.statements) statements.push_back(s.get());
      emitter.emitTopLevel(statements, block);
      statements.clear();
      program.statements.clear();  // the tree is not needed while assembling
      if (d.errors() == 0) {
        AssemblyError error;
        std::optional<std::vector<std::uint8_t>> assembled = AssembleList(block, error);
        if (assembled)
          bytes = std::move(*assembled);
        else
          d.error(file, error.pos, error.text);
      }
    } else {
      std::vector<CompiledHandler> handlers;
      // Every top-level statement of a button or clip script must be a handler; each handler's
      // event bits are OR'd into its flags.
      for (NodePtr& s : program.statements) {
        bool isClipEvent = s->kind == NodeKind::ClipEvent;
        if (s->kind != NodeKind::OnHandler && !isClipEvent) {
          d.error(s->file.empty() ? file : s->file, s->pos,
                  kind == BUTTON_ACTIONS ? "Statement must appear within on handler"
                                         : "Statement must appear within on/onClipEvent handler");
          continue;
        }
        if (isClipEvent && kind == BUTTON_ACTIONS) {
          d.error(file, s->pos, "Clip events are permitted only for movie clip instances");
          continue;
        }
        CompiledHandler handler;
        bool keySeen = false;
        for (std::size_t i = 0; i < s->names.size(); ++i) {
          const std::string& event = s->names[i];
          // namePos can be shorter than names; the handler's own position is used instead.
          SourcePos pos = i < s->namePos.size() ? s->namePos[i] : s->pos;
          if (kind == BUTTON_ACTIONS) {
            std::optional<std::uint16_t> bits = ButtonEventBits(event);
            if (!bits)
              d.error(file, pos, "Invalid mouse event specified: " + event);
            else
              handler.flags |= *bits;
          } else {
            std::optional<std::uint32_t> bits = ClipEventBits(event, isClipEvent);
            if (!bits) {
              d.error(file, pos,
                      std::string(isClipEvent ? "Invalid clip event specified: "
                                              : "Invalid mouse event specified: ") +
                          event);
              continue;
            }
            // This bit comes with a keyPress event: its key is the text after "keyPress ", nine
            // bytes, so "keyPress a" gives "a".
            if (*bits == 0x20000) {
              if (keySeen) d.error(file, pos, "Only one keyPress event is allowed per handler");
              keySeen = true;
              handler.keyCode = *KeyCode(event.substr(9));
            }
            handler.flags |= *bits;
          }
        }
        Emitter emitter(*this, d, settings_, scenes, file);
        CodeBlock block;
        std::vector<Node*> statements;
        // kid(0) is the handler's block; its statements are emitted as the top level.
        for (NodePtr& k : s->kid(0)->kids) statements.push_back(k.get());
        emitter.emitTopLevel(statements, block);
        // Errors from earlier handlers also skip assembling this one.
        if (d.errors()) continue;
        AssemblyError error;
        std::optional<std::vector<std::uint8_t>> assembled = AssembleList(block, error);
        if (!assembled) {
          d.error(file, error.pos, error.text);
          continue;
        }
        // The size plus 4 must stay within 0xFFFF, which allows at most 65531 bytes; the last
        // handler is not checked.
        if (kind == BUTTON_ACTIONS && assembled->size() + 4 > 0xFFFF && &s != &program.statements.back())
          d.error(file, s->pos, "Button handler is larger than 65531 bytes of byte code");
        handler.actions = std::move(*assembled);
        handlers.push_back(std::move(handler));
      }
      if (d.errors() == 0)
        bytes = kind == BUTTON_ACTIONS ? PackButtonActions(handlers)
                                       : PackClipActions(handlers, settings_.swfVersion);
    }
  }
  // Runs even after errors, so classes loaded by this script are still packaged.
  compilePending();
  if (d.errors()) {
    infos.sortByPosition();
    return -1;
  }
  code.assign(std::move(bytes));
  return 0;
}

bool Session::loadClass(const std::string& fullName) {
  // An empty scope means the name is tried only as written, after the built-in check.
  ImportScope scope;
  std::string found = resolveClass(fullName, scope);
  compilePending();
  ClassInfo* info = found.empty() ? nullptr : classInfo(found);
  return info && info->state != ClassInfo::State::Failed;
}

ClassInfo* Session::classInfo(const std::string& fullName) {
  auto it = classes_.find(fullName);
  return it == classes_.end() ? nullptr : it->second.get();
}

std::string Session::resolveClass(const std::string& name, const ImportScope& scope) {
  std::string found = findClass(name, scope);
  if (found.empty()) return found;
  // The innermost class being loaded or compiled records the dependency unless it is that class or
  // built in; resolvedLog_ only collects names resolved outside any class.
  if (!active_.empty() && active_.back()->fullName != found && !IsBuiltinClass(found))
    active_.back()->uses.insert(found);
  markUsed(found);
  if (resolvedLog_ && active_.empty()) resolvedLog_->push_back(found);
  return found;
}

// A dotted name is tried as written and an imported short name as imported; otherwise each
// wildcard package, the scope's package, then the bare name. "Foo" in package a.b with import c.*
// tries "c.Foo", "a.b.Foo", "Foo"; the first built in or loaded wins.
std::string Session::findClass(const std::string& name, const ImportScope& scope) {
  if (name.empty()) return {};
  if (IsBuiltinClass(name)) return builtinClass(name);
  std::vector<std::string> candidates;
  if (name.find('.') != std::string::npos) {
    candidates.push_back(name);
  } else {
    auto imported = scope.imports.find(name);
    if (imported != scope.imports.end()) {
      candidates.push_back(imported->second);
    } else {
      for (const std::string& w : scope.wildcards) candidates.push_back(w + "." + name);
      if (!scope.package.empty()) candidates.push_back(scope.package + "." + name);
      candidates.push_back(name);
    }
  }
  for (const std::string& c : candidates) {
    if (IsBuiltinClass(c)) return builtinClass(c);
    if (load(c, scope.file)) return c;
  }
  return {};
}

std::string Session::builtinClass(const std::string& name) {
  // Built-in classes enter the table on first use, already Done.
  if (!classes_.count(name)) {
    auto info = std::make_unique<ClassInfo>();
    info->fullName = name;
    info->builtin = true;
    info->builtinMembers = BuiltinMembers(name);
    info->state = ClassInfo::State::Done;
    classes_[name] = std::move(info);
  }
  return name;
}

ClassInfo* Session::load(const std::string& fullName, const std::string& fromFile) {
  // A known class is returned in any state, Failed included.
  if (ClassInfo* known = classInfo(fullName)) return known;
  // Misses are remembered per name and folder of the requesting file, since the call-back is asked
  // with that file and may answer differently.
  std::string key = fullName + "|" + FolderOf(fromFile);
  if (missing_.count(key) || !callbacks_.findClassFile) return nullptr;
  std::string file = findClassFile(fullName, fromFile);
  if (file.empty() || static_cast<int>(loadOrder_.size()) >= kMaxClasses) {
    missing_.insert(key);
    return nullptr;
  }
  auto owned = std::make_unique<ClassInfo>();
  ClassInfo& cls = *owned;
  cls.fullName = fullName;
  cls.file = std::move(file);
  // The class enters the table and load order before parsing, so a reference back to it during
  // declare finds it instead of loading it again.
  classes_[fullName] = std::move(owned);
  loadOrder_.push_back(fullName);
  ActiveClass active(active_, &cls);
  Diagnostics d(cls.infos);
  std::string reason;
  FileStamp stamp;
  std::optional<std::string> text = ReadSourceFile(cls.file, &reason, &stamp);
  // Only a file that was read gets a stamp for the next build's check.
  if (text) files_[cls.file] = stamp;
  if (!text) {
    d.error(cls.file, SourcePos{}, "Cannot read the class file: " + reason);
    cls.state = ClassInfo::State::Failed;
    return &cls;
  }
  ParseOptions options;
  options.classFile = true;
  options.bodyArena = true;
  cls.program = std::make_unique<Program>(Parse(*text, cls.file, options, d));
  std::size_t dot = fullName.rfind('.');
  cls.scope.package = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
  cls.scope.file = cls.file;
  for (NodePtr& s : cls.program->statements) {
    if (s->kind == NodeKind::Import) {
      const std::string& name = s->text;
      // "a.b.*" adds the wildcard "a.b"; "a.b.C" maps "C" to "a.b.C".
      if (name.size() > 2 && name.compare(name.size() - 2, 2, ".*") == 0) {
        cls.scope.wildcards.push_back(name.substr(0, name.size() - 2));
      } else {
        std::size_t last = name.rfind('.');
        cls.scope.imports[last == std::string::npos ? name : name.substr(last + 1)] = name;
      }
    } else if (s->kind == NodeKind::Class) {
      if (cls.node)
        d.error(cls.file, s->pos, "Only one class or interface may be defined per ActionScript 2.0 file.");
      else
        cls.node = s.get();
    }
  }
  if (!cls.node) {
    // The missing-class error is added only when parsing reported nothing.
    if (d.errors() == 0)
      d.error(cls.file, SourcePos{}, "The file does not define the class or interface '" + fullName + "'.");
    cls.state = ClassInfo::State::Failed;
    return &cls;
  }
  cls.data = cls.node->cls.get();
  if (cls.data->name != fullName) {
    std::string path = cls.data->name;
    // The expected path shows dots as slashes: "a.b.C" needs "a/b/C.as".
    std::replace(path.begin(), path.end(), '.', '/');
    d.error(cls.file, cls.node->pos,
            "The class '" + cls.data->name + "' needs to be defined in a file whose relative path is '" +
                path + ".as'.");
    cls.state = ClassInfo::State::Failed;
    return &cls;
  }
  // Set before declare runs, so classes reached through its superclass and interfaces find it
  // already declared.
  cls.state = ClassInfo::State::Declared;
  // loadDepth_ counts loads nested through declare.
  if (loadDepth_ >= kMaxClassLoadDepth) {
    d.error(cls.file, cls.node->pos,
            "Superclasses and interfaces are nested too deeply (more than " +
                std::to_string(kMaxClassLoadDepth) + " levels).");
    cls.state = ClassInfo::State::Failed;
    return &cls;
  }
  ++loadDepth_;
  declare(cls);
  --loadDepth_;
  if (cls.infos.errorCount())
    cls.state = ClassInfo::State::Failed;
  else
    pending_.push_back(fullName);
  return &cls;
}

void Session::declare(ClassInfo& cls) {
  Diagnostics d(cls.infos);
  ClassData& data = *cls.data;
  if (!data.superName.empty()) {
    std::string super = resolveClass(data.superName, cls.scope);
    if (super.empty()) {
      d.error(cls.file, cls.node->pos,
              "The class or interface '" + data.superName + "' could not be loaded.");
    } else {
      ClassInfo* s = classInfo(super);
      int guard = 0;
      bool circular = false;
      // Walks the new superclass's chain, at most kMaxClasses steps, looking for this class. For A
      // extends B and B extends A: loading A loads B, whose chain stops at A because A's superName
      // is not set yet; back in A the chain B, A reaches A and is reported.
      for (ClassInfo* c = s; c && guard < kMaxClasses; ++guard) {
        if (c == &cls) {
          circular = true;
          break;
        }
        c = c->superName.empty() ? nullptr : classInfo(c->superName);
      }
      if (super == cls.fullName || circular)
        d.error(cls.file, cls.node->pos,
                "Class '" + cls.fullName + "' may not extend itself (circular inheritance).");
      else if (s && s->isInterface())
        d.error(cls.file, cls.node->pos, "A class may not extend an interface; use 'implements'.");
      else
        cls.superName = super;
    }
  }
  for (const std::string& i : data.interfaces) {
    std::string full = resolveClass(i, cls.scope);
    ClassInfo* info = full.empty() ? nullptr : classInfo(full);
    if (!info) {
      d.error(cls.file, cls.node->pos, "The class or interface '" + i + "' could not be loaded.");
    } else if (!info->isInterface() && info->state != ClassInfo::State::Failed) {
      d.error(cls.file, cls.node->pos,
              "'" + i + "' is a class, not an interface; only interfaces may be implemented.");
    } else if (full == cls.fullName) {
      d.error(cls.file, cls.node->pos, "Interface '" + full + "' may not extend itself.");
    } else {
      cls.interfaces.push_back(full);
    }
  }
}

void Session::compilePending() {
  // Packaging can resolve classes that queue more work; the flag keeps a nested call from starting
  // a second loop while the outer loop drains the queue first in, first out.
  if (compiling_) return;
  compiling_ = true;
  while (!pending_.empty()) {
    std::string name = pending_.front();
    pending_.erase(pending_.begin());
    ClassInfo* cls = classInfo(name);
    if (!cls || cls->state != ClassInfo::State::Declared) continue;
    cls->state = ClassInfo::State::Compiling;
    orderedValid_ = false;  // the compile names the classes its initialisers need
    ActiveClass active(active_, cls);
    // Classes are packaged with scene 1's lookup, and any scene query sets classUsedMovie_.
    PackageClass(*cls, *this, settings_, sceneLookup(1, &classUsedMovie_));
    cls->state = cls->infos.errorCount() ? ClassInfo::State::Failed : ClassInfo::State::Done;
    if (cls->state == ClassInfo::State::Failed) cls->code.clear();
    // Bodies are released after packaging, failed or not.
    DropBodies(*cls);
  }
  compiling_ = false;
}

namespace {

// The i-th class a class needs before it: its superclass, its interfaces, then the classes its
// field initialisers use; nullptr past the last.
const std::string* NeededBefore(const ClassInfo& c, std::size_t i) {
  if (!c.superName.empty()) {
    if (i == 0) return &c.superName;
    // With a superclass and two interfaces, i = 0 is the superclass, 1 and 2 the interfaces, 3
    // onwards the initialiser dependencies.
    --i;
  }
  if (i < c.interfaces.size()) return &c.interfaces[i];
  i -= c.interfaces.size();
  return i < c.initDependencies.size() ? &c.initDependencies[i] : nullptr;
}

}  // namespace

std::vector<ClassInfo*> Session::orderedClasses() {
  compilePending();
  // The cached order holds until markUsed or compilePending invalidates it.
  if (orderedValid_) return ordered_;
  // Each class after those it needs, in load order otherwise: a depth-first walk that keeps its
  // own stack, since a chain of classes needing the next can be as long as the class table.
  std::vector<ClassInfo*> order;
  std::set<std::string> seen;
  struct Visit {
    ClassInfo* cls;
    std::size_t next;  // the next of NeededBefore to visit
  };
  std::vector<Visit> visits;
  const auto enter = [&](const std::string& name) {
    ClassInfo* c = classInfo(name);
    // Only used, non-built-in classes enter, each once; seen also breaks cycles, so a class in a
    // cycle is listed when its own walk ends.
    if (c && !c->builtin && used_.count(name) && seen.insert(name).second) visits.push_back({c, 0});
  };
  for (const std::string& name : loadOrder_) {
    enter(name);
    while (!visits.empty()) {
      Visit& top = visits.back();
      if (const std::string* needed = NeededBefore(*top.cls, top.next++)) {
        // push_back in enter can move the vector's elements, which would leave top referring to
        // freed memory.
        enter(*needed);  // `top` is not used after this
      } else {
        order.push_back(top.cls);
        visits.pop_back();
      }
    }
  }
  // The result is cached for later calls until invalidated.
  ordered_ = order;
  orderedValid_ = true;
  return order;
}

}  // namespace cobbald

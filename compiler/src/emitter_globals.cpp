/*
 * Compiles calls to the player's global functions into dedicated actions instead of ordinary
 * function calls. globalFunction matches the callee name, checks the argument count with needArgs,
 * pushes the arguments and emits the action. Frame jumps, scene steps and URL loads go through
 * helper methods. When an argument is a literal, constNumber and constString let those helpers
 * choose the short action forms that carry their operands inside the action (GotoFrame, GotoLabel,
 * GetURL). Other arguments go to the stack-based forms. A pushes flag records whether the action
 * leaves a value, and the caller's wantValue is then balanced by a Pop or by pushing undefined.
 */
#include <algorithm>
#include <cmath>

#include "compiler/src/emitter_impl.h"
#include "compiler/src/limits.h"

namespace cobbald {

// ---- global functions that are actions ----
bool Emitter::Impl::constString(Node* n, std::string& out) {
  // Only a string literal node counts as constant; a null node or any computed expression gives
  // false and leaves out unchanged.
  if (n && n->kind == NodeKind::String) {
    out = n->text;
    return true;
  }
  return false;
}

bool Emitter::Impl::constNumber(Node* n, double& out) {
  if (n && n->kind == NodeKind::Number) {
    out = n->number;
    return true;
  }
  return false;
}

void Emitter::Impl::needArgs(Node* n, std::size_t min, std::size_t max, const std::string& name) {
  // The count leaves out kid 0, the callee. With min 1 and max 2 the message reads "requires
  // between 1 and 2."
  std::size_t count = n->kids.size() - 1;
  if (count < min || count > max)
    fail(n->pos, "Wrong number of parameters; " + name + " requires " +
                     (min == max ? std::to_string(min)
                                 : "between " + std::to_string(min) + " and " + std::to_string(max)) +
                     ".");
}

void Emitter::Impl::emitGoto(Node* n, bool play) {
  needArgs(n, 1, 2, play ? "gotoAndPlay" : "gotoAndStop");
  // Three kids means a scene and a frame were both given.
  if (n->kids.size() == 3) {
    pushSceneFrame(n->kid(1), n->kid(2), n->pos, true, play);
    return;
  }
  Node* frame = n->kid(1);
  double number;
  std::string label;
  // Only an integer literal from 1 to 65536 is stored in the action, zero-based, so
  // gotoAndStop(10) stores 9. A string literal becomes GotoLabel. Anything else is computed at run
  // time with GotoFrame2, whose byte carries the play flag instead of a separate Play.
  if (constNumber(frame, number) && number >= 1 && number <= 65536 && number == std::floor(number)) {
    Action a = Action::Simple(Op::GotoFrame);
    a.number = static_cast<std::uint16_t>(number - 1);
    code->emit(a);
    if (play) code->emit(Op::Play);
  } else if (constString(frame, label)) {
    Action a = Action::Simple(Op::GotoLabel);
    a.strings.push_back(label);
    code->emit(a);
    if (play) code->emit(Op::Play);
  } else {
    expression(frame);
    Action a = Action::Simple(Op::GotoFrame2);
    a.byte = play ? 1 : 0;
    code->emit(a);
  }
}

// The frame of (scene, frame) through the editor's look-ups; with emitGoto, goes there.
void Emitter::Impl::pushSceneFrame(Node* scene, Node* frame, SourcePos pos, bool emitGoto, bool play) {
  std::string sceneName;
  if (!constString(scene, sceneName)) fail(scene->pos, "A scene must be given by its name in quotes");
  // sceneByName gives the scene's first frame, 1-based; a missing lookup or a result below 1
  // fails.
  int start = scenes.sceneByName ? scenes.sceneByName(sceneName) : -1;
  if (start < 1) fail(scene->pos, "Scene '" + sceneName + "' was not found in the movie");
  double number;
  std::string label;
  int target;
  if (constNumber(frame, number) && number >= 1 && number == std::floor(number)) {
    // A numeric frame counts from the scene's start: frame 5 of a scene that starts at frame 31 is
    // frame 35.
    target = start + static_cast<int>(number) - 1;
  } else if (constString(frame, label)) {
    int sceneNumber = -1;
    // The scene's number is found by scanning. k = 0 stands for the first scene, which starts at
    // frame 1, and sceneByNumber(k) gives the start compared for scene k + 1. A negative result
    // ends the scan, and the scan is capped at 10000 steps.
    for (int k = 0; k < 10000 && scenes.sceneByNumber; ++k) {
      int s = k == 0 ? 1 : scenes.sceneByNumber(k);
      if (s < 0) break;
      if (s == start) {
        sceneNumber = k + 1;
        break;
      }
    }
    // frameLabel gives the label's 1-based offset inside that scene; a value below 1 means it was
    // not found.
    int offset = sceneNumber > 0 && scenes.frameLabel ? scenes.frameLabel(sceneNumber, label) : -1;
    if (offset < 1)
      fail(frame->pos, "Frame label '" + label + "' was not found in scene '" + sceneName + "'");
    target = start + offset - 1;
  } else {
    fail(frame->pos, "A frame in another scene must be a number or a label in quotes");
  }
  // Without emitGoto, the absolute 1-based frame is pushed for the caller to use; with it, a
  // GotoFrame is emitted with that frame made zero-based.
  if (target < 1 || target > 65536) fail(pos, "Frame number out of range");
  if (!emitGoto) {
    code->pushInt(target);
    return;
  }
  Action a = Action::Simple(Op::GotoFrame);
  a.number = static_cast<std::uint16_t>(target - 1);
  code->emit(a);
  if (play) code->emit(Op::Play);
}

void Emitter::Impl::sceneStep(Node* n, bool forward) {
  needArgs(n, 0, 0, forward ? "nextScene" : "prevScene");
  // Scene numbers are 1-based, and the current scene is taken as at least 1. Going forward reads
  // sceneByNumber(current), the start of the next scene. Going back from scene 2 lands on frame 1,
  // and from scene n > 2 reads sceneByNumber(n - 2), the start of scene n - 1. For example, from
  // scene 3 it reads sceneByNumber(1).
  int current = std::max(1, scenes.currentScene);
  int start = -1;
  if (forward)
    start = scenes.sceneByNumber ? scenes.sceneByNumber(current) : -1;
  else if (current == 2)
    start = 1;
  else if (current > 2)
    start = scenes.sceneByNumber ? scenes.sceneByNumber(current - 2) : -1;
  // When there is no such scene, including going back from scene 1, only a warning is given and no
  // action is emitted.
  if (start < 1) {
    d.warning(file, n->pos, forward ? "There is no next scene" : "There is no previous scene");
    return;
  }
  Action a = Action::Simple(Op::GotoFrame);
  a.number = static_cast<std::uint16_t>(start - 1);
  code->emit(a);
}

void Emitter::Impl::getUrl2(Node* url, Node* target, Node* method, std::uint8_t flags) {
  expression(url);
  // A missing target is pushed as an empty string, so the action always finds two values.
  if (target)
    expression(target);
  else
    code->pushString("");
  if (method) {
    std::string m;
    if (!constString(method, m)) fail(method->pos, "The method must be \"GET\" or \"POST\"");
    // The method must be a literal, and its case is ignored: GET sets bit 1 and POST sets bit 2 on
    // top of the caller's flags. Any other text fails.
    for (char& c : m) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (m == "GET")
      flags |= 1;
    else if (m == "POST")
      flags |= 2;
    else
      fail(method->pos, "The method must be \"GET\" or \"POST\"");
  }
  Action a = Action::Simple(Op::GetURL2);
  a.byte = flags;
  code->emit(a);
}

void Emitter::Impl::levelTarget(Node* level) {
  double number;
  // A literal level is truncated into the name, so 3 gives "_level3" and 2.7 gives "_level2". Any
  // other level is appended at run time with Add2.
  if (constNumber(level, number)) {
    code->pushString("_level" + std::to_string(static_cast<long>(number)));
    return;
  }
  code->pushString("_level");
  expression(level);
  code->emit(Op::Add2);
}

// Returns false when the name is not a global function that compiles to actions.
bool Emitter::Impl::globalFunction(Node* n, const std::string& name, bool wantValue) {
  // Argument i is kid i + 1, since kid 0 is the callee.
  auto arg = [&](std::size_t i) { return n->kid(i + 1); };
  std::size_t argc = n->kids.size() - 1;
  bool pushes = true;  // the action leaves a value
  // simple requires exactly count arguments and pushes them in source order before the action.
  auto simple = [&](Op op, std::size_t count) {
    needArgs(n, count, count, name);
    for (std::size_t i = 0; i < count; ++i) expression(arg(i));
    code->emit(op);
  };
  if (name == "trace") {
    simple(Op::Trace, 1);
    pushes = false;
  } else if (name == "getTimer")
    simple(Op::GetTime, 0);
  else if (name == "random")
    simple(Op::RandomNumber, 1);
  else if (name == "int")
    simple(Op::ToInteger, 1);
  else if (name == "length")
    simple(Op::StringLength, 1);
  else if (name == "mblength")
    simple(Op::MBStringLength, 1);
  else if (name == "chr")
    simple(Op::AsciiToChar, 1);
  else if (name == "ord")
    simple(Op::CharToAscii, 1);
  else if (name == "mbchr")
    simple(Op::MBAsciiToChar, 1);
  else if (name == "mbord")
    simple(Op::MBCharToAscii, 1);
  else if (name == "substring")
    simple(Op::StringExtract, 3);
  else if (name == "mbsubstring")
    simple(Op::MBStringExtract, 3);
  else if (name == "eval")
    simple(Op::GetVariable, 1);
  else if (name == "targetPath")
    simple(Op::TargetPath, 1);
  else if (name == "Number" && argc == 1)
    simple(Op::ToNumber, 1);
  else if (name == "String" && argc == 1)
    simple(Op::ToString, 1);
  else if (name == "Boolean" && argc == 1) {
    // Boolean with one argument is converted by applying Not twice. Number, String and Boolean
    // with any other count fall through to false and compile as ordinary calls.
    expression(arg(0));
    code->emit(Op::Not);
    code->emit(Op::Not);
  } else if (name == "set") {
    simple(Op::SetVariable, 2);
    pushes = false;
  } else if (name == "play") {
    simple(Op::Play, 0);
    pushes = false;
  } else if (name == "stop") {
    simple(Op::Stop, 0);
    pushes = false;
  } else if (name == "nextFrame") {
    simple(Op::NextFrame, 0);
    pushes = false;
  } else if (name == "prevFrame") {
    simple(Op::PreviousFrame, 0);
    pushes = false;
  } else if (name == "stopAllSounds") {
    simple(Op::StopSounds, 0);
    pushes = false;
  } else if (name == "toggleHighQuality") {
    simple(Op::ToggleQuality, 0);
    pushes = false;
  } else if (name == "stopDrag") {
    simple(Op::EndDrag, 0);
    pushes = false;
  } else if (name == "call") {
    simple(Op::Call, 1);
    pushes = false;
  } else if (name == "removeMovieClip") {
    simple(Op::RemoveSprite, 1);
    pushes = false;
  } else if (name == "gotoAndPlay" || name == "gotoAndStop") {
    emitGoto(n, name == "gotoAndPlay");
    pushes = false;
  } else if (name == "nextScene" || name == "prevScene") {
    sceneStep(n, name == "nextScene");
    pushes = false;
  } else if (name == "getVersion") {
    needArgs(n, 0, 0, name);
    code->pushString("/:$version");
    code->emit(Op::GetVariable);
  } else if (name == "getURL") {
    needArgs(n, 1, 3, name);
    std::string url, target;
    // With one or two string literals, both strings are stored in GetURL, and the target is left
    // empty when it is missing. Otherwise getUrl2 is used with no extra flags.
    if (argc <= 2 && constString(arg(0), url) && (argc == 1 || constString(arg(1), target))) {
      Action a = Action::Simple(Op::GetURL);
      a.strings = {url, target};
      code->emit(a);
    } else {
      getUrl2(arg(0), argc > 1 ? arg(1) : nullptr, argc > 2 ? arg(2) : nullptr, 0);
    }
    pushes = false;
  } else if (name == "loadMovie" || name == "loadVariables") {
    needArgs(n, 2, 3, name);
    // The target argument is required here, and the flags passed on differ between the two names.
    getUrl2(arg(0), arg(1), argc > 2 ? arg(2) : nullptr, name == "loadMovie" ? 0x40 : 0xC0);
    pushes = false;
  } else if (name == "loadMovieNum" || name == "loadVariablesNum") {
    needArgs(n, 2, 3, name);
    expression(arg(0));
    levelTarget(arg(1));
    // Here any literal method other than "POST" or "post" sets bit 1, and no other text is
    // rejected.
    std::uint8_t flags = name == "loadMovieNum" ? 0x00 : 0x80;
    if (argc > 2) {
      std::string m;
      if (!constString(arg(2), m)) fail(arg(2)->pos, "The method must be \"GET\" or \"POST\"");
      flags |= (m == "POST" || m == "post") ? 2 : 1;
    }
    Action a = Action::Simple(Op::GetURL2);
    a.byte = flags;
    code->emit(a);
    pushes = false;
  } else if (name == "unloadMovie") {
    needArgs(n, 1, 1, name);
    // The URL is an empty string, with the clip as the target.
    code->pushString("");
    expression(arg(0));
    Action a = Action::Simple(Op::GetURL2);
    a.byte = 0x40;
    code->emit(a);
    pushes = false;
  } else if (name == "unloadMovieNum") {
    needArgs(n, 1, 1, name);
    code->pushString("");
    levelTarget(arg(0));
    Action a = Action::Simple(Op::GetURL2);
    code->emit(a);
    pushes = false;
  } else if (name == "fscommand") {
    needArgs(n, 1, 2, name);
    std::string command, args;
    // When the command and its arguments are literals, they go into GetURL as a
    // "FSCommand:"-prefixed URL. Otherwise the URL is joined at run time with StringAdd, and the
    // arguments, or an empty string, are pushed as the target for GetURL2.
    if (constString(arg(0), command) && (argc == 1 || constString(arg(1), args))) {
      Action a = Action::Simple(Op::GetURL);
      a.strings = {"FSCommand:" + command, args};
      code->emit(a);
    } else {
      code->pushString("FSCommand:");
      expression(arg(0));
      code->emit(Op::StringAdd);
      if (argc > 1)
        expression(arg(1));
      else
        code->pushString("");
      code->emit(Action::Simple(Op::GetURL2));
    }
    pushes = false;
  } else if (name == "startDrag") {
    // Only 1, 2 or 6 arguments are accepted.
    if (argc != 1 && argc != 2 && argc != 6)
      fail(n->pos, "Wrong number of parameters; startDrag requires 1, 2 or 6.");
    // Push order: the four bound arguments followed by 1 when 6 are given, otherwise just 0; then
    // the lock argument, or 0 when absent; then the target, which ends on top.
    if (argc == 6) {
      for (std::size_t i = 2; i < 6; ++i) expression(arg(i));
      code->pushInt(1);
    } else {
      code->pushInt(0);
    }
    if (argc >= 2)
      expression(arg(1));
    else
      code->pushInt(0);
    expression(arg(0));
    code->emit(Op::StartDrag);
    pushes = false;
  } else if (name == "duplicateMovieClip") {
    needArgs(n, 3, 3, name);
    expression(arg(0));
    expression(arg(1));
    expression(arg(2));
    // 16384 is added to the given depth at run time, before CloneSprite.
    code->pushInt(16384);
    code->emit(Op::Add2);
    code->emit(Op::CloneSprite);
    pushes = false;
  } else if (name == "getProperty") {
    needArgs(n, 2, 2, name);
    expression(arg(0));
    propertyIndex(arg(1));
    code->emit(Op::GetProperty);
  } else if (name == "setProperty") {
    needArgs(n, 3, 3, name);
    expression(arg(0));
    propertyIndex(arg(1));
    expression(arg(2));
    code->emit(Op::SetProperty);
    pushes = false;
  } else {
    return false;
  }
  // pushes tells whether the action left a value. An unwanted value is popped, and a wanted value
  // that the action does not produce is supplied as undefined.
  if (pushes && !wantValue) code->emit(Op::Pop);
  if (!pushes && wantValue) code->push(PushValue::Undef());
  return true;
}

void Emitter::Impl::propertyIndex(Node* p) {
  // Only a bare identifier that PropertyIndex knows is accepted. Its index is pushed as a Float
  // value.
  int index = p->kind == NodeKind::Identifier ? PropertyIndex(p->text) : -1;
  if (index < 0) fail(p->pos, "A property name such as _x or _alpha is required here");
  code->push(PushValue{PushValue::Type::Float, {}, static_cast<double>(index), 0});
}

}  // namespace cobbald

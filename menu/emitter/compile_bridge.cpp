// The emitter's side of the compiler bridge: every script goes to the compiler as text in memory
// with its location; compiled classes come back as "__Packages." clips.
#include <cstdlib>
#include <cstring>

#include "authoring/frame.h"
#include "authoring/layer.h"
#include "authoring/movie.h"
#include "authoring/symbol.h"
#include "authoring/timeline.h"
#include "menu/emitter/action_context.h"
#include "menu/emitter/swf_emitter.h"
#include "platform/mfc/exceptions.h"
#include "swf/util/work_context.h"

namespace {

// A copy of the bytes in a block from the C heap; an empty block for none.
DataBlock CopyBytes(const unsigned char* bytes, unsigned size) {
  DataBlock block;
  if (!bytes || size == 0) return block;
  block.data = static_cast<uint8_t*>(std::malloc(size));
  // An allocation failure throws MFC's memory exception rather than returning a block without
  // data; the bytes come from malloc, which matches the std::free that releases a record's clip
  // actions.
  if (!block.data) AfxThrowMemoryException();
  std::memcpy(block.data, bytes, size);
  block.length = size;
  return block;
}

// Builds text such as "element b (id 7) on frame 3 of layer L in scene S". A part is left out when
// its pointer is null, so a timeline alone gives just "scene S" or "timeline S".
CString DescribeLocation(const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                         const CSymbol* element) {
  CString text;
  if (element) text.AppendFormat("element %s (id %d) on ", element->instanceName.GetString(), element->id);
  if (frame) text.AppendFormat("frame %d of ", frame->number);
  if (layer) text.AppendFormat("layer %s in ", layer->name.GetString());
  if (timeline)
    text.AppendFormat("%s %s", timeline->IsScene() ? "scene" : "timeline", timeline->name.GetString());
  return text;
}

}  // namespace

DataBlock CSWFEmitter::CompileScript(const CCyObject* timeline, const CLayer* layer, const CFrame* frame,
                                     const CSymbol* element, const CString* timelineScript) {
  BinCode code;
  InfsMgr infos;
  CActionContext context;
  context.SetLocationWithScript(movie_, timeline, layer, frame, element, timelineScript);
  const int result =
      compiler_->BuildText(static_cast<_CODE_TYPE>(context.GetKind()), context.GetSourceText().str(),
                           context.GetSourcePath().str(), code, infos, sceneNumber_);
  // A compile stopped because the job was given up is no failure of the script.
  CheckCancel();
  if (result != 0)
    NotifyCompile(result, infos, context.GetKind(), DescribeLocation(timeline, layer, frame, element));
  // The code is returned even when the compile failed; it is an empty block when the compiler
  // produced no bytes.
  return CopyBytes(code.getBin(), code.binSize());
}

void CSWFEmitter::NotifyCompile(int code, const InfsMgr& infos, int kind, const CString& location) {
  CompileFailure failure;
  failure.kind = kind;
  failure.result = code;
  failure.location = location;
  failure.messages = infos.text();
  // A failure is recorded rather than thrown, so the build goes on. The job, if there is one, is
  // told the compiler's result code.
  compileFailures_.push_back(failure);
  if (job_) job_->OnEvent(code, 0);
}

int CSWFEmitter::CollectCompiledClasses() {
  int count = 0;
  // GetNextClass moves the compiler's position along to the next class. The count includes classes
  // that failed.
  for (void* position = compiler_->GetFirstClassPosition(); position;) {
    SWFClassInf info;
    compiler_->GetNextClass(info, position);
    ++count;
    if (info.status != 0) {
      CString location;
      location.Format("class %s", info.className.c_str());
      NotifyCompile(info.status, info.infos, 0, location);
    }
    // A class with a non-zero status other than -1 is reported and is still packaged if it has
    // code.
    if (info.status != -1 && info.hasCode) AddClassPackage(info);
  }
  return count;
}

void CSWFEmitter::AddClassPackage(SWFClassInf& info) {
  auto* clip = new SWFMovieData::CMovieClip;
  clip->SetIsScene(0);
  // The clip is added first so that its name can use its symbol id: id 12 gives "Symbol 12
  // MovieClip". The class code runs as the clip's init actions.
  const uint32_t symbolId = description_->properties->AddSymbol(clip);
  clip->name.Format("Symbol %u MovieClip", symbolId);
  clip->initActions = CopyBytes(info.code.getBin(), info.code.binSize());
  clip->classPackage = 1;
  clip->linkageName = CString("1__Packages.") + CString(info.className);
}

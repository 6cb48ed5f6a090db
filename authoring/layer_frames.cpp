// The frame-list edits of a layer: adding frames and keyframes, numbering and refilling spans.
#include <map>
#include <vector>

#include "authoring/editing_context.h"
#include "authoring/layer.h"
#include "authoring/span_refresh.h"
#include "authoring/timeline.h"
#include "shapes/model/linked_chain.h"

namespace {
// When the tween byte is set it becomes k; the frame is marked changed in every case.
void MarkTween(CFrame* frame, uint8_t k) {
  if (!frame) return;
  if (frame->tween != 0) frame->tween = k;
  frame->changed = 1;
}

void MakeBlankKeyframe(CFrame* frame) {
  frame->keyframe = 1;
  frame->DeleteElements();
}

// The last keyframe of the list up to the target (the whole list when the target is null).
CFrame* SpanKeyframe(CFrame* frames, const CFrame* target) {
  CFrame* keyframe = nullptr;
  for (CFrame* f = frames; f; f = f->next) {
    if (f->IsKeyframe()) keyframe = f;
    if (f == target) break;
  }
  return keyframe;
}

// Frame n made a keyframe (a blank keyframe added when the layer is shorter), marked changed
// together with the keyframe before it; null when no frame n can be had.
CFrame* MarkNewKeyframe(CLayer& layer, int n) {
  CFrame* frame = layer.GetFrame(n);
  if (!frame) frame = layer.InsertBlankKeyframe(n, 1);
  if (!frame) return nullptr;
  frame->keyframe = 1;
  frame->changed = 1;
  if (CFrame* before = layer.PreviousKeyframe(frame)) before->changed = 1;
  return frame;
}
// The elements of the masked layers of the timeline that name a frame of the layer as their
// guide frame follow its renumbering: frame by frame in list order, those naming the frame's old
// number take its new one (a number taken from an earlier frame is taken again by a later frame
// whose old number it is). The elements are grouped by the number they name, and a frame moves a
// whole group into another, the smaller group into the larger.
void RenumberGuideFrames(CCyObject& edited, int32_t layerId, const std::vector<int32_t>& oldNumbers) {
  std::map<int32_t, std::vector<CSymbol*>> naming;
  for (CLayer* masked = edited.layers; masked; masked = masked->next) {
    if (masked->kind != kLayerMasked) continue;
    for (CFrame* mf = masked->frames; mf; mf = mf->next) {
      for (CSymbol* e = mf->elements; e; e = e->next) {
        if (e->guideLayerId == layerId) naming[e->guideFrameNumber].push_back(e);
      }
    }
  }
  if (naming.empty()) return;
  for (std::size_t i = 0; i < oldNumbers.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i + 1);
    const auto group = naming.find(oldNumbers[i]);
    if (oldNumbers[i] == number || group == naming.end()) continue;
    std::vector<CSymbol*> moved = std::move(group->second);
    naming.erase(group);
    std::vector<CSymbol*>& into = naming[number];
    if (into.size() < moved.size()) into.swap(moved);
    into.insert(into.end(), moved.begin(), moved.end());
  }
  for (const auto& [number, elements] : naming) {
    for (CSymbol* e : elements) e->guideFrameNumber = number;
  }
}
}  // namespace

CFrame* CLayer::NewFrame(bool keyframeFlag, uint8_t tweenByte) {
  auto* frame = new CFrame;
  frame->keyframe = keyframeFlag ? 1 : 0;
  frame->tween = tweenByte;
  frame->number = nextFrameId++;
  frame->layerId = id;
  return frame;
}

void CLayer::MarkGoverningKeyframe(CFrame* frame) {
  CFrame* governing = nullptr;
  for (CFrame* f = frames; f; f = f->next) {
    if (f->IsKeyframe()) governing = f;
    if (f == frame) break;
  }
  if (!governing) governing = frames;
  if (governing) governing->changed = 1;
}

CFrame* CLayer::AddFrameAt(int n) {
  const int count = CountFrames();
  CFrame* made = nullptr;
  if (count == 0 && n <= 1) {
    made = NewFrame(true, 0);
    frames = made;
  } else if (n <= count) {
    CFrame* after = GetFrame(n < 1 ? 1 : n);
    made = NewFrame(false, after->tween);
    made->next = after->next;
    after->next = made;
  } else {
    CFrame** tail = &frames;
    while (*tail) tail = &(*tail)->next;
    for (int have = count; have < n; ++have) {
      made = NewFrame(have == 0, 0);
      *tail = made;
      tail = &made->next;
    }
  }
  MarkGoverningKeyframe(made);
  if (count == 0) placedDrawings.Changed();  // a first frame where there was none
  return made;
}

CFrame* CLayer::InsertFrames(int n) {
  CFrame* made = AddFrameAt(n);
  RenumberFrames();
  RefreshSpans();
  return made;
}

CFrame* CLayer::InsertKeyframe(int n, int mode) {
  ClearCurrentSelection();
  CFrame* p = GetFrame(n);
  if (mode == 0) {
    if (!p) {
      p = AddFrameAt(n);
    } else if (!p->IsKeyframe()) {
      p->keyframe = 1;
      p->changed = 1;
    } else if (!p->next) {
      p = AddFrameAt(n + 1);
    } else if (p->next->IsKeyframe()) {
      p = AddFrameAt(n);
    } else {
      p->next->keyframe = 1;
      p->next->changed = 1;
    }
  } else if (p) {
    p->keyframe = 1;
    p->changed = 1;
  } else {
    p = AddFrameAt(n);
  }
  RenumberFrames();
  RefreshSpans();
  // A frame made here took part in the span before it, so it starts with copies.
  if (p) p->keyframe = 1;
  return p;
}

CFrame* CLayer::InsertBlankKeyframe(int n, int mode) {
  ClearCurrentSelection();
  CFrame* p = GetFrame(n);
  CFrame* result = p;
  if (!p) {
    result = AddFrameAt(n);
    result->keyframe = 1;
  } else if (mode == 0) {
    if (p->IsKeyframe()) {
      if (!p->next) {
        result = AddFrameAt(n + 1);
        result->keyframe = 1;
      } else if (p->next->IsKeyframe()) {
        result = AddFrameAt(n);
        result->keyframe = 1;
      } else {
        result = p->next;
        MakeBlankKeyframe(result);
        if (result->tween != 0) result->tween = 1;
        result->changed = 1;
        MarkTween(p, 1);
      }
    } else {
      MakeBlankKeyframe(p);
      MarkTween(p, 1);
      MarkTween(PreviousKeyframe(p), 1);
    }
  } else {
    MakeBlankKeyframe(p);
    MarkTween(p, 2);
    MarkTween(PreviousKeyframe(p), 1);
  }
  RenumberFrames();
  RefreshSpans();
  return result;
}

void CLayer::ExtendToTimelineLength(bool ownLength) {
  const int length = GetCurrentTimelineLength();
  InsertFrames(ownLength || length == 0 ? 1 : length);
}

void CLayer::RenumberFrames() {
  std::vector<int32_t> oldNumbers;
  int32_t count = 1;
  for (CFrame* f = frames; f; f = f->next, ++count) {
    for (CSymbol* e = f->elements; e; e = e->next) e->frameNumber = count;
    oldNumbers.push_back(f->number);
    f->number = count;
  }
  if (kind != kLayerMask) return;
  if (CCyObject* edited = GetCurrentTimeline()) RenumberGuideFrames(*edited, id, oldNumbers);
}

void CLayer::RefreshSpans() {
  SpanRefreshScope refresh;
  for (CFrame* k = FirstKeyframe(); k;) {
    CFrame* following = k->NextKeyframe();
    if (k->changed) FillSpan(k, following);
    k = following;
  }
}

void CLayer::FillSpan(CFrame* k, CFrame* following) {
  if (!k || k == following || k->next == following) return;
  k->changed = 0;
  if (k->tween != 0 && (!following || following->IsEmpty() || !following->IsKeyframe())) k->tween = 1;
  if (k->IsEmpty() && k->tween != 0) k->tween = 1;
  int count = 1;
  for (CFrame* f = k->next; f && f != following; f = f->next, ++count) {
    f->tween = k->tween;
    f->changed = 0;
    f->keyframe = 0;
    f->actions = k->actions;
    SpanRefreshScope::ElementsReplaced(f);
    f->CopyElementsFrom(k->elements, true);
  }
  if (k->tween != 0 && following) InterpolateSpan(k, following, count + 1);
}

void CLayer::TruncateFrames(int n) {
  CFrame** link = &frames;
  for (int i = 1; *link && i < n; ++i) link = &(*link)->next;
  CFrame* rest = *link;
  *link = nullptr;
  DeleteChain(rest);
  if (link == &frames && rest) placedDrawings.Changed();
}

void CLayer::SetTween(int n) {
  CFrame* keyframe = SpanKeyframe(frames, GetFrame(n));
  if (!keyframe) return;
  keyframe->tween = 1;
  keyframe->changed = 1;
  RefreshSpans();
}

void CLayer::ClearTween(int n) {
  CFrame* keyframe = SpanKeyframe(frames, GetFrame(n));
  if (!keyframe) return;
  keyframe->tween = 0;
  keyframe->changed = 1;
  RefreshSpans();
}

void CLayer::MakeKeyframe(int n) {
  if (!MarkNewKeyframe(*this, n)) return;
  RefreshSpans();
}

void CLayer::MakeKeyframeClearing(int n) {
  CFrame* frame = MarkNewKeyframe(*this, n);
  if (!frame) return;
  frame->DeleteElements();
  for (CFrame* f = frame->next; f && !f->IsKeyframe(); f = f->next) f->DeleteElements();
  RefreshSpans();
}

void CLayer::ClearKeyframe(int n) {
  CFrame* frame = GetFrame(n);
  if (!frame || !frame->IsKeyframe()) return;
  frame->DeleteElements();
  if (frame == frames) {
    frame->changed = 1;
  } else {
    frame->keyframe = 0;
    CFrame* governing = nullptr;
    for (CFrame* f = frames; f && f != frame; f = f->next) {
      if (f->IsKeyframe()) governing = f;
    }
    if (governing) governing->changed = 1;
  }
  RenumberFrames();
  RefreshSpans();
}

CFrame* CLayer::RemoveFrame(int n) {
  if (!frames || n < 1) return nullptr;
  if (n == 1) {
    CFrame* doomed = frames;
    frames = doomed->next;
    delete doomed;
    placedDrawings.Changed();
    if (frames && !frames->IsKeyframe()) {
      frames->keyframe = 1;
      frames->changed = 1;
    }
    RenumberFrames();
    RefreshSpans();
    return nullptr;
  }
  CFrame* frame = GetFrame(n);
  if (!frame) return LastFrame();
  CFrame* before = PreviousFrame(frame);
  CFrame* doomed = frame;
  if (frame->IsKeyframe() && frame->next && !frame->next->IsKeyframe()) {
    doomed = frame->next;
    frame->changed = 1;
    before = frame;
  }
  CFrame* following = doomed->next;
  CFrame* link = PreviousFrame(doomed);
  link->next = following;
  delete doomed;
  if (doomed == frame) {
    CFrame* governing = nullptr;
    for (CFrame* f = frames; f && f != following; f = f->next) {
      if (f->IsKeyframe()) governing = f;
    }
    if (governing) governing->changed = 1;
  }
  RenumberFrames();
  RefreshSpans();
  return before;
}

int CLayer::InsertFrameRun(int n, int count, bool plain) {
  if (count < 1) return 0;
  CFrame** link = &frames;
  for (int i = 1; *link && i < n; ++i) link = &(*link)->next;
  if (link == &frames) placedDrawings.Changed();  // another first frame
  for (int i = 0; i < count; ++i) {
    CFrame* frame = NewFrame(!plain, 0);
    frame->next = *link;
    *link = frame;
    link = &frame->next;
  }
  if (frames && !frames->IsKeyframe()) frames->keyframe = 1;
  return 1;
}

void CLayer::InsertFramesAt(int n, int count) {
  if (!InsertFrameRun(n, count, true)) return;
  CFrame* first = GetFrame(n < 1 ? 1 : n);
  MarkGoverningKeyframe(first);
  RenumberFrames();
  RefreshSpans();
}

void CLayer::ClearFrames(int n, int count) {
  CFrame* frame = GetFrame(n);
  for (int i = 0; frame && i < count; ++i, frame = frame->next) {
    frame->keyframe = 0;
    frame->tween = 0;
    frame->DeleteElements();
  }
}

bool CLayer::IsEqual(const CLayer& other) const {
  return position == other.position && kind == other.kind && excluded == other.excluded &&
         guideId == other.guideId && maskId == other.maskId && nextFrameId == other.nextFrameId;
}

bool CLayer::IsInsideFolder(const CLayer& layer) const {
  if (!IsFolder()) return false;
  // Folders come before what they hold: the chain of parents lies among this layer and the ones
  // after it. Each step goes to another layer, so a damaged chain ends after as many steps.
  int steps = CountList();
  for (int32_t parent = layer.parentFolder; parent != 0 && steps-- > 0;) {
    if (parent == id) return true;
    const CLayer* folder = nullptr;
    for (const CLayer* l = this; l && !folder; l = l->next) {
      if (l->id == parent && l->IsFolder()) folder = l;
    }
    if (!folder) return false;
    parent = folder->parentFolder;
  }
  return false;
}

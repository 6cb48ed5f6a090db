// Assembly of the template movie from the template folder's component files.
#include <string>
#include <vector>
#include "authoring/movie.h"
#include "menu/builder/menu_builder.h"

#include "menu/project/project_file.h"
#include "platform/ui/message_box.h"
#include "platform/win32/files.h"
#include "platform/win32/path.h"

namespace {

constexpr const char kMovieName[] = "Menu";
constexpr const char kSceneName[] = "Menu";
constexpr const char kBaseFile[] = "base.kqz";
constexpr const char kBaseInstanceName[] = "base";
constexpr int32_t kPlayerVersion = 10;

struct MenuSymbolFile {
  const char* fileName;
  const char* linkageId;
};
constexpr MenuSymbolFile kMenuSymbolFiles[] = {{"main.kqz", "Menus"}, {"child.kqz", "ChildMenus"}};

// The template folder and a file name inside it; the name is matched ignoring letter case when
// the folder holds no file of exactly that name (templates were made on a file system that
// ignores case).
CString TemplateFile(const CString& folder, const char* fileName) {
  std::string base = folder.str();
  if (!base.empty() && base.back() != '/') base += '/';
  const std::string exact = base + fileName;
  if (zentrix::win32::PathExists(exact)) return CString(exact);
  std::vector<zentrix::win32::FolderEntry> entries;
  if (zentrix::win32::ListFolder(base.empty() ? "." : base, entries)) {
    for (const auto& entry : entries) {
      if (CString(entry.name).CompareNoCase(fileName) == 0 &&
          !(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return CString(base + entry.name);
      }
    }
  }
  return CString(exact);
}

// A layer whose frame 1 is a keyframe.
CFrame* FirstFrameOf(CLayer& layer) {
  if (!layer.frames) layer.InsertKeyframe(1, 1);
  return layer.GetFrame(1);
}

}  // namespace

std::vector<CString> CMenuBuilder::ComponentFilePaths(const CString& folder) {
  std::vector<CString> paths{TemplateFile(folder, kBaseFile)};
  for (const MenuSymbolFile& file : kMenuSymbolFiles) paths.push_back(TemplateFile(folder, file.fileName));
  return paths;
}

int CMenuBuilder::BuildMenuMovie() {
  const std::string failures = BuildMenuMovieTellingNothing();
  if (!failures.empty()) zentrix::ui::ShowMessageBox(failures, MB_OK | MB_ICONERROR);
  return 1;
}

std::string CMenuBuilder::BuildMenuMovieTellingNothing() {
  componentFailures_.clear();
  assembling_ = true;
  const bool base = CreateBaseMovie() != 0;
  hasMenuParts_ = AddMenuSymbols() != 0 && base;
  assembling_ = false;
  return TakeComponentFailureText();
}

std::string CMenuBuilder::TakeComponentFailureText() {
  if (componentFailures_.empty()) return std::string();
  std::string text = componentFailures_.size() == 1 ? std::string("A file of the template could not be read:")
                                                    : std::to_string(componentFailures_.size()) +
                                                          " files of the template could not be read:";
  for (const CString& failure : componentFailures_) text += "\n\n" + failure.str();
  componentFailures_.clear();
  return text;
}

void CMenuBuilder::TellComponentFailures() {
  if (assembling_ || componentFailures_.empty()) return;
  zentrix::ui::ShowMessageBox(TakeComponentFailureText(), MB_OK | MB_ICONERROR);
}

int CMenuBuilder::CreateBaseMovie() {
  baseElement_ = nullptr;
  pictureElement_ = nullptr;
  templateMovie_ = std::make_unique<CMovie>();
  // Each movie starts with its scene's own first layer free for the first template part.
  firstLayerTaken_ = false;
  CMovie& movie = *templateMovie_;
  movie.name = kMovieName;
  movie.width = settings_.stageWidth;
  movie.height = settings_.stageHeight;
  movie.backgroundColour = settings_.backgroundColor;
  if (movie.scenes) {
    movie.RenameScene(*movie.scenes, kSceneName);
  } else if (!movie.AddScene(kSceneName)) {
    return 0;
  }
  movie.SetPlayerVersion(kPlayerVersion);
  // The open chain holds the current timeline alone.
  for (CCyObject* open = movie.openFirst; open;) {
    CCyObject* following = open->openNext;
    open->openNext = nullptr;
    open = following;
  }
  movie.openFirst = movie.openLast = movie.currentTimeline;

  if (!scriptText_.IsEmpty() || scriptSource_) AddScriptLayer();
  if (!AddBaseClip()) return 0;
  if (!settings_.imagePath.IsEmpty()) AddBackgroundImage();
  return 1;
}

CString CMenuBuilder::ImageFilePath() const {
  const CString& name = settings_.imagePath;
  if (name.IsEmpty()) return CString();
  // A picture the user chose elsewhere is named by its absolute path.
  if (name.GetAt(0) == '/') return name;
  // A name from a template configuration (or a project made from one) is a file of the template's
  // folder and must stay inside it.
  if (templateFolder_.IsEmpty() || !zentrix::menu::IsSafeTemplateName(name)) return CString();
  return TemplateFile(templateFolder_, zentrix::win32::ToNativePath(name.view()).c_str());
}

CLayer* CMenuBuilder::NextLayer() {
  if (!templateMovie_ || !templateMovie_->scenes) return nullptr;
  CCyObject& scene = *templateMovie_->scenes;
  if (!scene.layers) return nullptr;
  if (!firstLayerTaken_) {
    firstLayerTaken_ = true;
    return scene.layers;
  }
  auto* layer = new CLayer;
  layer->id = static_cast<int32_t>(scene.nextLayerId);
  layer->position = layer->id;
  ++scene.nextLayerId;
  layer->kind = kLayerNormal;
  layer->timelineId = scene.id;
  layer->excluded = 0;
  scene.AddLayer(layer);
  return layer;
}

int CMenuBuilder::AddScriptLayer() {
  CLayer* layer = NextLayer();
  if (!layer) return 0;
  if (CFrame* frame = FirstFrameOf(*layer)) frame->actions = scriptText_;
  return 1;
}

int CMenuBuilder::AddBaseClip() {
  CLayer* layer = NextLayer();
  if (!layer) return 0;
  CFrame* frame = FirstFrameOf(*layer);
  if (!frame) return 0;
  int32_t kind = 0;
  int32_t id = 0;
  CString failure;
  if (!templateMovie_->ImportComponent(TemplateFile(templateFolder_, kBaseFile), &kind, &id, &failure)) {
    componentFailures_.push_back(failure);
    TellComponentFailures();
    return 0;
  }
  auto* element = new CSymbol;
  element->AddUnit(kind, id);
  frame->AddElement(element);
  element->instanceName = kBaseInstanceName;
  baseElement_ = element;
  PlaceBaseElement();
  return 1;
}

int CMenuBuilder::AddMenuSymbols() {
  if (!templateMovie_) return 0;
  CMovie& movie = *templateMovie_;
  // Every file is tried, so that all that cannot be read are told at once.
  int added = 1;
  for (const MenuSymbolFile& file : kMenuSymbolFiles) {
    int32_t kind = 0;
    int32_t id = 0;
    CString failure;
    if (!movie.ImportComponent(TemplateFile(templateFolder_, file.fileName), &kind, &id, &failure)) {
      componentFailures_.push_back(failure);
      added = 0;
      continue;
    }
    movie.elementCounter = static_cast<uint32_t>(movie.CountLibraryItems());
    // A top item without a library item (a plain shape) cannot carry a linkage: the script would
    // not find the symbol, so the file counts as not usable.
    CSymbol* item = movie.FindLibraryItemByRef(kind, id);
    if (!item) {
      added = 0;
      continue;
    }
    item->linkage.Set(kLinkageExport, file.linkageId, CString(), CString(), 1);
  }
  TellComponentFailures();
  return added;
}

#pragma once
// The menu builder: turns a template folder and the menu data into the template movie (the base
// clip, the two menu item symbols with their linkage, the generated script and the optional
// background picture), keeps the stage and background settings that shape it, and runs the export,
// preview and publish builds of that movie as jobs on the build worker.
//
// Everything here runs on the UI thread. A build job works on its own deep copy of the template
// movie, so the builder may change its movie while builds run.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menu/config/builder_settings.h"
#include "menu/drawing/picture_frames.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"

class CMovie;
class CLayer;
class CSymbol;
class CGImage;
class CMenuData;
class CMenuSnapshot;
class CSWFExportContext;
namespace zentrix::win32 {
class SiblingTempFile;
}

namespace zentrix::menu {
// Frees the jobs of destroyed builders that have ended and whose end message can no longer
// arrive (their window is gone). UI thread.
void ReleaseOrphanJobs();
// The jobs of destroyed builders that have not been freed yet, in the order they were handed
// over: an export of a menu since replaced is still written. UI thread.
const std::vector<CSWFExportContext*>& OrphanBuildJobs();
}  // namespace zentrix::menu

// What the user is told of a picture file that could not be read (its path fills the %s).
inline constexpr char kPictureImportFailedFormat[] = "Failed to import this file: \"%s\".";

// Build modes of StartBuild.
constexpr int kBuildExport = 0;
constexpr int kBuildPreview = 1;
constexpr int kBuildPublish = 2;

// Flag of CancelJobsOfKind: an edit, a new preview or a new menu makes the older previews useless.
constexpr int kCancelPreviews = 1;

class CMenuBuilder {
 public:
  // Stage 300 x 400, white, no picture, no script, no template folder, no movie, no jobs.
  CMenuBuilder();
  // Deletes the template movie. Jobs still listed are handed over to the finished-job handling:
  // each is freed once its message has been handled (or by ReleaseOrphanJobs once it has ended
  // and its message can no longer arrive).
  ~CMenuBuilder();
  CMenuBuilder(const CMenuBuilder&) = delete;
  CMenuBuilder& operator=(const CMenuBuilder&) = delete;

  // ---- access ----
  CMovie* GetMovie() const { return templateMovie_.get(); }
  // The script the next build carries: generated from the script source when there is one.
  CString GetScript() const;
  CString GetPreviewPath() const { return previewPath_; }
  const CString& GetTemplateFolder() const { return templateFolder_; }
  // The folder of the applied template, without a trailing separator.
  void SetTemplateFolder(const CString& folder);
  // The stage and background fields; the template configuration reader fills them before assembly.
  zentrix::menu::CMenuBuilderSettings& Settings() { return settings_; }
  const zentrix::menu::CMenuBuilderSettings& Settings() const { return settings_; }
  int GetImageWidth() const { return imageWidth_; }
  int GetImageHeight() const { return imageHeight_; }
  const CString& GetPreviousImagePath() const { return previousImagePath_; }
  // The placed base clip inside the template movie; null before assembly or when base.kqz failed.
  CSymbol* GetBaseElement() const { return baseElement_; }

  // ---- script ----
  // Rebuilds the script text from the menu data, here and now; 1. The script source is dropped.
  int GenerateMenuScript(const CMenuData& data);
  // Stores the script text as the action text of the script frame (frame 1 of the first layer of
  // the first scene); 1. Nothing happens without a template movie.
  int ApplyScriptToMovie();
  // The edit road's way: the builds started from now on generate the script from this snapshot on
  // the build worker, each into its own movie copy, so the UI thread neither makes nor copies the
  // text. The script text and the template movie's script frame are emptied. Null: no source (the
  // builds carry the script text, empty until GenerateMenuScript).
  void SetScriptSource(std::shared_ptr<const CMenuSnapshot> snapshot);
  const std::shared_ptr<const CMenuSnapshot>& GetScriptSource() const { return scriptSource_; }
  // Stores a script as the action text of a movie's script frame (as ApplyScriptToMovie does for
  // the template movie); nothing when the movie has no scene or layer.
  static void StoreScriptInMovie(CMovie& movie, CString script);

  // ---- assembly ----
  // The component files the assembly reads from a template folder (base.kqz, main.kqz, child.kqz),
  // each as the path it opens: the file of that name, or else one whose name differs from it only
  // in letter case (the path of that name when the folder holds neither).
  static std::vector<CString> ComponentFilePaths(const CString& folder);
  // CreateBaseMovie, then AddMenuSymbols; 1 whatever they answer: a missing part is left out.
  // Every component file is tried; those that cannot be read are told in one message box.
  int BuildMenuMovie();
  // The same assembly, telling nothing of the component files: answers the message about those that
  // could not be read (empty when all were), for a caller that tells it with what became of the menu.
  std::string BuildMenuMovieTellingNothing();
  // Whether the last BuildMenuMovie assembled the base clip and both item symbols: without them the
  // movie has no menu to show. False before the first assembly.
  bool HasMenuParts() const { return hasMenuParts_; }
  // A new template movie "Menu" with its scene "Menu", the script layer (when there is a script),
  // the base clip and the background picture (when there is an image path); 0 when base.kqz
  // cannot be imported (told in a message box, or with the others inside BuildMenuMovie).
  int CreateBaseMovie();
  // main.kqz as "Menus" and child.kqz as "ChildMenus", both exported for script; 0 when a file
  // cannot be imported (every file is tried; those that cannot are told in one message box, or with
  // the others inside BuildMenuMovie) or its top item has no library item.
  int AddMenuSymbols();
  // The next layer for a template part: the scene's own first layer the first time for a movie,
  // then a new layer after the last; null when the movie has no scene or no layer.
  CLayer* NextLayer();
  int AddScriptLayer();
  int AddBaseClip();
  // The background picture as an animated clip on a new layer; 1, or 0 when the picture cannot be
  // imported (message 41 has been shown, the movie is left without a picture).
  int AddBackgroundImage();
  // Loads the picture file's frames (one for a still picture) with their delays and pixel buffers
  // through an image import context; 1 when at least one frame was loaded, else 0 after message 41.
  int ImportImageFrames(const CString& path, PictureList& pictures, FrameDelayTable& delays);
  // Scale and position of the picture element from the stage size, the picture size, the stretch
  // flags and the alignments.
  void LayoutBackgroundImage(CSymbol& element) const;
  // Removes the picture layer with the picture's library item, clip, shapes and images; 1, or 0
  // when there is no picture layer or the clip is not the builder's picture clip.
  int RemoveBackgroundImage();
  // Lays the picture out again; nothing when the builder placed no picture.
  void RelayoutBackgroundImage();
  // The file of the background picture: the image path as the configuration or project holds it,
  // a relative name taken inside the template folder (refused, "", when it would leave it), an
  // absolute path as it is.
  CString ImageFilePath() const;
  // The placed picture inside the template movie; null when there is none.
  CSymbol* GetPictureElement() const { return pictureElement_; }

  // ---- settings (value texts as the property panel stores them) ----
  void SetStageWidth(const CString& text);
  void SetStageHeight(const CString& text);
  void SetLeftMargin(const CString& text);
  void SetTopMargin(const CString& text);
  void SetImageAlignX(const CString& text);
  void SetImageAlignY(const CString& text);
  void SetImageStretchX(const CString& text);
  void SetImageStretchY(const CString& text);
  void SetBackgroundColor(const CString& text);
  void SetBackgroundImage(const CString& path);
  // The setter of the builder setting that a general property feeds (the property table's row
  // of the key, compared ignoring case) with the value text; false for a key that feeds none.
  bool SetGeneralValue(const CString& key, const CString& text);
  // Re-applies the general property set of the menu data to the builder and the template movie.
  void ApplyGeneralSettings(const CMenuData& data);
  static DWORD ParseColour(const CString& text) { return zentrix::menu::ParseColour(text); }
  static DWORD ColourToBgr(DWORD colour) { return zentrix::menu::ColourToBgr(colour); }

  // ---- jobs ----
  // Queues a build of a deep copy of the template movie for the build worker: mode 0 export and 2
  // publish write `path`, mode 1 preview writes the builder's preview path. A preview cancels the
  // older previews for good; exports and publishes are never cancelled by another build. 1, or 0
  // when there is no template movie or no output path (nothing is started).
  // `afterWrite`: what the worker makes of the written movie before it takes its name
  // (CSWFExportContext::SetAfterWrite).
  int StartBuild(
      int mode, const CString& path,
      std::function<bool(zentrix::win32::SiblingTempFile&, const CString&, CString&)> afterWrite = {});
  // A new preview path (MakePreviewFileName: a name no other build of the program writes) and a
  // preview build; 1, or 0 when no build could be started.
  int RefreshPreview();
  // Flag 1 (an edit): every preview job is cancelled for good (CSWFExportContext::Abandon), so a
  // running one stops at its next test. Exports and publishes the user asked for are never
  // cancelled, and no cancelled job is taken up again. Any other flag changes nothing.
  void CancelJobsOfKind(int flag);
  // Removes the job from the list and frees it with its movie copy (its end message has been
  // posted): 1. 0 for a job that is not in the list; a job of a builder that has been destroyed is
  // freed all the same (it still answers 0), anything else is left alone.
  int FinishBuildJob(CSWFExportContext* job);
  // The jobs started and not yet finished, in start order.
  const std::vector<CSWFExportContext*>& Jobs() const { return jobs_; }

 private:
  void PlaceBaseElement();

  zentrix::menu::CMenuBuilderSettings settings_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  CString previousImagePath_;
  CString scriptText_;
  std::shared_ptr<const CMenuSnapshot> scriptSource_;
  CString templateFolder_;
  CString previewPath_;
  CSymbol* baseElement_ = nullptr;     // inside the template movie
  CSymbol* pictureElement_ = nullptr;  // the background picture's element, when one was placed
  std::unique_ptr<CMovie> templateMovie_;
  std::vector<CSWFExportContext*> jobs_;
  // Set once the scene's own first layer has been given to a template part of the current movie.
  bool firstLayerTaken_ = false;
  bool hasMenuParts_ = false;
  // Tells the component files the assembly could not read in one message box, unless BuildMenuMovie
  // is under way (it tells them all at its end).
  void TellComponentFailures();
  // The message about the component files not read (empty: none); they are forgotten.
  std::string TakeComponentFailureText();
  // The messages of the component files the current assembly could not read, told together.
  std::vector<CString> componentFailures_;
  bool assembling_ = false;  // inside BuildMenuMovie
};

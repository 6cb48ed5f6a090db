// A '\' is a character of a Linux file name. Every road by which the editor writes or reads a file
// the user named (Save As, Open, the recent-file list, Export, Publish, a background picture, the
// program's own folder its templates come from) reaches the file of that name, byte for byte:
// never "a/b" in a folder "a" that is there, nor a refusal when there is none.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "authoring/image.h"
#include "editor/commands/frame_commands.h"
#include "editor/document/recent_files.h"
#include "editor/logic/property_text.h"
#include "editor/tests/commands_fixture.h"
#include "editor/tests/memory_profile.h"
#include "menu/data/menu_item.h"
#include "platform/gdiplus/bitmap.h"

namespace zentrix::editor {
namespace {

using testing::FrameTest;

// A PNG of the given size.
void WritePng(const std::filesystem::path& path, int width, int height) {
  Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::CLSID png{};
  ASSERT_EQ(GetEncoderClsid(Gdiplus::ImageFormatPNG, &png), 1);
  ASSERT_EQ(picture.Save(CString(path.string()).ToUtf16().c_str(), &png), Gdiplus::Ok);
}

class BackslashNames : public FrameTest {
 protected:
  // The case's folder, empty, with a folder "a" in it or none.
  std::filesystem::path Folder(bool withA) {
    const std::filesystem::path folder = Out() / (withA ? "with-a" : "without-a");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(withA ? folder / "a" : folder);
    return folder;
  }

  void RenameFirstItem(const char* text) {
    ASSERT_TRUE(frame.Editor().Edit([text](CMenuData& data) {
      data.root->next->text = text;
      return true;
    }));
  }

  // Saves the menu, its first item named `text`, as `path`, through a name without a backslash.
  void SaveProjectAs(const std::filesystem::path& path, const char* text) {
    RenameFirstItem(text);
    const std::filesystem::path plain = Out() / "plain.vqz";
    ASSERT_TRUE(frame.Document().OnSaveDocument(plain.string().c_str()));
    std::filesystem::copy_file(plain, path, std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(BackslashNames, EveryRoadReachesTheFileNamed) {
  const testing::SmallPlayerFiles player;
  ASSERT_TRUE(ApplyTemplate());
  ASSERT_TRUE(WaitForJobs());
  // A build command whose save dialog is answered with the first of `written`.
  const auto build = [this](int command, std::vector<std::string> written) {
    return [this, command, written](const std::filesystem::path& folder) {
      window.savePaths.push_back((folder / written.front()).string().c_str());
      EXPECT_TRUE(RunFrameCommand(frame, command));
      EXPECT_TRUE(WaitForJobs());
      return written;
    };
  };
  struct Road {
    const char* name;
    // Runs the road on `folder`; answers the files it must have written (below the folder).
    std::function<std::vector<std::string>(const std::filesystem::path& folder)> run;
  };
  const std::vector<Road> roads = {
      {"Save As",
       [&](const std::filesystem::path& folder) -> std::vector<std::string> {
         window.savePaths.push_back((folder / "a\\b.vqz").string().c_str());
         EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSaveAs));
         EXPECT_EQ(frame.Document().GetPathName().str(), (folder / "a\\b.vqz").string());
         // The title bar and the save question name it whole.
         EXPECT_EQ(frame.Document().GetTitle(), CString("a\\b.vqz"));
         RenameFirstItem("Changed");
         boxes.Answer(IDNO);
         EXPECT_EQ(frame.PromptSaveChanges(), IDNO);
         EXPECT_EQ(boxes.Texts().back(), "Save changes to a\\b?");
         EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSave));
         return {"a\\b.vqz"};
       }},
      {"Save of a document of that name",
       [&](const std::filesystem::path& folder) -> std::vector<std::string> {
         frame.Document().SetPathName((folder / "a\\b.vqz").string().c_str(), false);
         RenameFirstItem("Saved again");
         EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileSave));
         EXPECT_FALSE(frame.Document().IsModified());
         return {"a\\b.vqz"};
       }},
      {"Open",
       [&](const std::filesystem::path& folder) -> std::vector<std::string> {
         if (std::filesystem::exists(folder / "a")) SaveProjectAs(folder / "a" / "b.vqz", "Another file");
         SaveProjectAs(folder / "a\\b.vqz", "The file named");
         EXPECT_TRUE(WaitForJobs());
         window.openPaths.push_back((folder / "a\\b.vqz").string().c_str());
         EXPECT_TRUE(RunFrameCommand(frame, kIdCmdFileOpen));
         EXPECT_EQ(frame.MenuData().root->next->text, CString("The file named"));
         EXPECT_EQ(frame.Document().GetPathName().str(), (folder / "a\\b.vqz").string());
         EXPECT_TRUE(WaitForJobs());
         return {};
       }},
      {"the recent-file list",
       [&](const std::filesystem::path& folder) -> std::vector<std::string> {
         testing::MemoryProfile store;
         CRecentFileList list(store);
         frame.Document().SetRecentFileList(&list);
         EXPECT_TRUE(frame.Document().OnSaveDocument((folder / "a\\b.vqz").string().c_str()));
         frame.Document().SetRecentFileList(nullptr);
         EXPECT_EQ(list.Entries(), std::vector<CString>{CString((folder / "a\\b.vqz").string())});
         return {"a\\b.vqz"};
       }},
      {"Export", build(kIdCmdExportSwf, {"a\\b.swf"})},
      {"Publish", build(kIdCmdPublish, {"a\\b.html", "a\\b.swf", "a\\b.swf.js"})},
      {"a background picture",
       [&](const std::filesystem::path& folder) -> std::vector<std::string> {
         if (std::filesystem::exists(folder / "a")) WritePng(folder / "a" / "b.png", 5, 4);
         WritePng(folder / "a\\b.png", 3, 2);
         const CString named((folder / "a\\b.png").string());
         // The path box takes the name as it stands...
         const PictureCheck check = CheckPicturePath(named, "", "/nowhere", CanLoadPicture);
         EXPECT_EQ(check.outcome, PictureCheck::kAccepted);
         EXPECT_EQ(check.path, named);
         // ... and the menu's movie shows that picture.
         frame.Builder()->SetBackgroundImage(named);
         EXPECT_EQ(frame.Builder()->GetImageWidth(), 3);
         frame.Builder()->SetBackgroundImage(CString());
         return {};
       }},
      {"templates of a program folder of that name",
       [&](const std::filesystem::path& folder) -> std::vector<std::string> {
         const std::filesystem::path program = folder / "a\\b";
         std::filesystem::create_directories(program / "Templates" / "Standard");
         std::filesystem::copy(testing::ProgramFolder() / "Templates" / "Standard" / "Ocean",
                               program / "Templates" / "Standard" / "Ocean",
                               std::filesystem::copy_options::recursive);
         testing::ScriptedWindow otherWindow;
         CMainFrameLogic other(otherWindow, program.string().c_str());
         other.SetTemplateIdentity(1, 1, "Standard\\Ocean");
         EXPECT_TRUE(
             other.LoadTemplate((program / "Templates" / "Standard" / "Ocean").string().c_str(), false));
         EXPECT_TRUE(other.HasMenuMovie());
         // A project of it finds its template below the same program folder.
         EXPECT_TRUE(other.Document().OnSaveDocument((folder / "p.vqz").string().c_str()));
         EXPECT_TRUE(other.Document().OnOpenDocument((folder / "p.vqz").string().c_str()));
         EXPECT_TRUE(other.HasMenuMovie());
         const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         while (!other.Builder()->Jobs().empty() && std::chrono::steady_clock::now() < deadline) {
           queue.Drain();
           std::this_thread::sleep_for(std::chrono::milliseconds(20));
         }
         return {"p.vqz"};
       }},
  };
  for (const Road& road : roads) {
    for (const bool withA : {true, false}) {
      SCOPED_TRACE(std::string(road.name) + (withA ? ", a folder \"a\" there" : ", no folder \"a\""));
      const std::filesystem::path folder = Folder(withA);
      const std::size_t toldBefore = boxes.Texts().size();
      const std::vector<std::string> written = road.run(folder);
      const std::vector<std::string> texts = boxes.Texts();
      std::vector<std::string> told(texts.begin() + static_cast<std::ptrdiff_t>(toldBefore), texts.end());
      // The save question a road asks on purpose.
      std::erase_if(told, [](const std::string& text) { return text.starts_with("Save changes to "); });
      EXPECT_TRUE(told.empty()) << told.front();
      for (const std::string& name : written) {
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
        // Not the file of the same name in the folder "a".
        if (name.starts_with("a\\")) {
          EXPECT_FALSE(std::filesystem::exists(folder / "a" / name.substr(2))) << name;
        }
      }
      if (!withA) {
        EXPECT_FALSE(std::filesystem::exists(folder / "a")) << "a folder \"a\" was made";
      }
    }
  }
}

}  // namespace
}  // namespace zentrix::editor

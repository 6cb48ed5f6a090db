#include "platform/flashplayer/player_host.h"

#include <unistd.h>

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdlib>
#include <string>

#include "platform/flashplayer/engine_flags.h"
#include "platform/flashplayer/player_scheme.h"

// Linked into every program that hosts the player, with PrepareToHostPlayer.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "new_delete_type_mismatch=0:detect_leaks=0";
}

namespace zentrix::flashplayer {

namespace {

constexpr char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

bool SandboxOff() {
  const char* disable = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
  if (disable != nullptr && std::string(disable) == "1") return true;
  const char* flags = std::getenv(kFlagsVariable);
  return flags != nullptr && std::string(flags).find("--no-sandbox") != std::string::npos;
}

// Without the sandbox the engine needs no zygote, the process that forks its renderers. With one,
// the engine's own thread asks the zygote synchronously how a renderer ended: a zygote stopped by a
// signal (or starved) then freezes the whole program, for as long as it stays stopped. Renderers
// started straight from the engine leave nothing between the program and their end. (With the
// sandbox the zygote is required: the engine refuses --no-zygote without --no-sandbox.) The sound
// service runs inside the program (HostEngineFlags).
void SetEngineFlags(bool sandbox_off) {
  const char* flags = std::getenv(kFlagsVariable);
  const std::string value = HostEngineFlags(flags != nullptr ? flags : "", sandbox_off);
  setenv(kFlagsVariable, value.c_str(), 1);
}

}  // namespace

void PrepareToHostPlayer() {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
  SetEngineFlags(SandboxOff());
  RegisterPlayerUrlScheme();
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

}  // namespace zentrix::flashplayer

#include "platform/flashplayer/player_processes.h"

namespace zentrix::flashplayer {

namespace {
// The web engine names each helper process by its "--type=" switch.
std::string TypeSwitch(const std::vector<std::string>& arguments) {
  const std::string prefix = "--type=";
  for (const std::string& argument : arguments)
    if (argument.rfind(prefix, 0) == 0) return argument.substr(prefix.size());
  return "";
}
}  // namespace

std::string PlayerProcessKind(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& parent_arguments) {
  const std::string kind = TypeSwitch(arguments);
  // Renderers are forked from the zygote and keep its command line.
  if (kind == "zygote" && TypeSwitch(parent_arguments) == "zygote") return "renderer";
  return kind;
}

}  // namespace zentrix::flashplayer

#pragma once
// What the preview page shows, as the user sees it.
#include <QWidget>

#include "editor/ui/preview_page.h"
#include "platform/flashplayer/flash_player_control.h"

namespace zentrix::editor::testing {

// Whether the page shows its player's picture: the player is visible and nothing lies over it
// where it stands.
inline bool PageShowsPlayer(const CPreview& page) {
  const QWidget* top = page.viewport()->childAt(page.Player()->geometry().center());
  return top != nullptr && (top == page.Player() || page.Player()->isAncestorOf(top));
}

}  // namespace zentrix::editor::testing

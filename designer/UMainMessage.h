#pragma once

#include <QEvent>

// The main window's messages, sent (performed) or posted to it as events of these types. The design
// surface and the panels post them to their window without knowing the window's class.
enum TMainMessage : int {
  WM_REFRESH_VALUES = QEvent::User + 12,
  WM_SAVE_LABEL = QEvent::User + 13,
  WM_APPLY_ZOOM_CENTER = QEvent::User + 15,
  WM_APPLY_ZOOM = QEvent::User + 16,
  WM_ZOOM_IN = QEvent::User + 17,
  WM_ZOOM_OUT = QEvent::User + 18,
  WM_ZOOM_100 = QEvent::User + 19,
  WM_ZOOM_FIT = QEvent::User + 20,
};

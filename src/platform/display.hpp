#pragma once

namespace orvo::platform {

// Whether a dialog has a display to show on: the Wayland socket named by WAYLAND_DISPLAY, or the X display
// named by DISPLAY, accepts connections. A display on another host cannot be checked without going over
// the network and is taken to be there.
bool display_reachable();

}  // namespace orvo::platform

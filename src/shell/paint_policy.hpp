#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvo::shell {

// True for a GL renderer that draws on the processor (Mesa's llvmpipe, softpipe and swrast, SwiftShader).
bool is_software_renderer(std::string_view renderer);

// The GL renderer of the default display as its driver names it, asked through EGL as WebKit draws; nothing
// when the display has no GL to offer.
std::optional<std::string> display_gl_renderer();

// How the window's view paints: with WebKit's hardware acceleration, WebKit's own default, where the
// display's GL is a GPU's; on the processor where it is a software renderer or there is none. On software
// GL the accelerated path was the slower one, side by side in bench/live_window ("paint"), and a fault in
// that renderer brought a web process down. Asked once, before the first view: it starts the display's GL.
WebKitHardwareAccelerationPolicy paint_policy();

}  // namespace orvo::shell

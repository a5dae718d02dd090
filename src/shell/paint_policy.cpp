/*
 * Chooses whether the web view paints with hardware acceleration from the name of the GL renderer
 * behind the default GDK display. The policy asks for that name through EGL: the native display is
 * found, initialised if nothing else has done so, and read through a short-lived context. The name
 * is then sorted as software or not. A failure on the way yields no name, and no name means no
 * acceleration.
 */
#include "shell/paint_policy.hpp"

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "core/text.hpp"

namespace orvo::shell {
namespace {

// The EGL display of the default GDK display, on the platform it runs on.
EGLDisplay native_egl_display() {
  GdkDisplay* display = gdk_display_get_default();
  // The extension is checked first because epoxy aborts the program when a function it cannot
  // resolve is called.
  if (!display || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base")) return EGL_NO_DISPLAY;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display))
    return eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, gdk_x11_display_get_xdisplay(display), nullptr);
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display))
    return eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR, gdk_wayland_display_get_wl_display(display), nullptr);
#endif
  return EGL_NO_DISPLAY;
}

// The renderer of a context made current without a surface, which is all that asking takes.
std::optional<std::string> renderer_of(EGLDisplay display) {
  static constexpr EGLint kConfig[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  static constexpr EGLint kContext[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // Making a context current without a surface needs the first extension, and eglChooseConfig can
  // succeed with no match, hence the test of the count.
  if (!epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_ES_API) ||
      !eglChooseConfig(display, kConfig, &config, 1, &found) || found == 0)
    return std::nullopt;
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContext);
  if (context == EGL_NO_CONTEXT) return std::nullopt;
  std::optional<std::string> renderer;
  if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // The string belongs to GL, so it is copied while the context still lives.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
    // A context that is still current is only marked for deletion, so it is released before it is
    // destroyed.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroyContext(display, context);
  return renderer;
}

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  // Drivers may add details to the name, so a part is enough: "llvmpipe (LLVM)" matches
  // "llvmpipe".
  const std::string lower = text::ascii_lower(renderer);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
    if (lower.find(software) != std::string::npos) return true;
  return false;
}

std::optional<std::string> display_gl_renderer() {
  EGLDisplay display = native_egl_display();
  if (display == EGL_NO_DISPLAY) return std::nullopt;
  // Left as it was found: one that something else has set up is not ended under it.
  const bool set_up_here = eglQueryString(display, EGL_VERSION) == nullptr;
  if (set_up_here && !eglInitialize(display, nullptr, nullptr)) return std::nullopt;
  auto renderer = renderer_of(display);
  if (set_up_here) eglTerminate(display);
  return renderer;
}

WebKitHardwareAccelerationPolicy paint_policy() {
  const auto renderer = display_gl_renderer();
  return renderer && !is_software_renderer(*renderer) ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                      : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER;
}

}  // namespace orvo::shell

#include "platform/display.hpp"

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/fd.hpp"

namespace orvo::platform {
namespace {

// Whether a server listens on the Unix stream socket `address`; a leading NUL names one in the abstract
// namespace. A socket file whose server has gone refuses the connection.
bool listening(std::string_view address) {
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  if (address.empty() || address.size() >= sizeof where.sun_path) return false;
  std::memcpy(where.sun_path, address.data(), address.size());
  core::UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!probe) return false;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
  // A full backlog still means a server is there.
  return ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&where), length) == 0 || errno == EAGAIN;
}

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

// WAYLAND_DISPLAY is a socket path, or a name in $XDG_RUNTIME_DIR.
bool wayland_reachable() {
  const char* name = variable("WAYLAND_DISPLAY");
  if (!name) return false;
  if (name[0] == '/') return listening(name);
  const char* runtime = variable("XDG_RUNTIME_DIR");
  return runtime && listening(std::string(runtime) + "/" + name);
}

// DISPLAY is [host]:number[.screen]; without a host (or with "unix") the server is on this machine and
// listens on X<number> in /tmp/.X11-unix or in the abstract namespace.
bool x11_reachable() {
  const char* value = variable("DISPLAY");
  if (!value) return false;
  const std::string_view display(value);
  const auto colon = display.rfind(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view host = display.substr(0, colon);
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  if (!host.empty() && host != "unix") return true;
  const std::string socket = "/tmp/.X11-unix/X" + std::string(number);
  return listening(socket) || listening('\0' + socket);
}

}  // namespace

bool display_reachable() { return wayland_reachable() || x11_reachable(); }

}  // namespace orvo::platform

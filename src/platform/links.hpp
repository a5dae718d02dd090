#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo::platform {

// The WhatsApp click-to-chat link prefix every link handed to the browser must start with, byte for byte.
inline constexpr std::string_view kWhatsAppLinkPrefix = "https://wa.me/";

// Opens a WhatsApp click-to-chat link in the user's default browser, without waiting for it.
Result<void> open_whatsapp(const std::string& url);

// Shows a folder in the user's file manager, without waiting for it.
Result<void> show_folder(const std::filesystem::path& folder);

}  // namespace orvo::platform

#pragma once

// Turning a printed sheet into a PDF the user can attach to a WhatsApp chat.

#include <string>
#include <string_view>

#include "core/app_error.hpp"

namespace orvo::platform {

// Keeps ASCII letters, digits and "-"; every other character (not byte) becomes one "_". Nothing is
// trimmed or shortened.
std::string sanitize_file_name(std::string_view name);

// Prints the stand-alone page `html` with a headless Chromium-based browser to "Documents/Orvo PDFs" under
// the user's home, as the sanitised `filename` with ".pdf" (an older PDF of that name is replaced), shows that
// folder, and answers the PDF's full path. Each failure is a sentence for the user.
Result<std::string> create_whatsapp_pdf(const std::string& filename, const std::string& html);

}  // namespace orvo::platform

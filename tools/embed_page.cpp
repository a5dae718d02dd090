// Build-time generator: takes the page that esbuild bundled, writes the final index.html next to it, and
// compiles the page's four files (Brotli-compressed), the shell's page scripts and the page's content
// security policy into one C++ source.
//
//   embed_page --metafile M --assets DIR --template index.html --icon icon.ico --dist DIR
//              --script NAME=FILE... --output embedded_page.cpp

#include <brotli/encode.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/embedded_files.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(content.data(), static_cast<std::streamsize>(content.size())))
      throw std::runtime_error("cannot write " + path.string());
  }
  fs::rename(temporary, path);
}

std::string replace_once(std::string text, const std::string& marker, const std::string& value) {
  const auto at = text.find(marker);
  if (at == std::string::npos) throw std::runtime_error("the page template has no " + marker);
  return text.replace(at, marker.size(), value);
}

std::string brotli(const std::string& data, BrotliEncoderMode mode) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, mode, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    throw std::runtime_error("Brotli compression failed");
  out.resize(size);
  return out;
}

// Bytes, not characters: a char array would not take the bytes of UTF-8 text (128 and above).
std::string byte_array(const std::string& name, const std::string& bytes) {
  std::string out = "constexpr unsigned char " + name + "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out += "\n   ";
    out += ' ' + std::to_string(static_cast<unsigned char>(bytes[i])) + ',';
  }
  return out + "\n};\n";
}

struct PageFile {
  std::string url_path;
  std::string mime_type;
  std::string content;
};

struct Options {
  fs::path metafile, assets, page_template, icon, dist, output;
  std::vector<std::pair<std::string, fs::path>> scripts;
};

Options parse_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--metafile")
      options.metafile = value;
    else if (flag == "--assets")
      options.assets = value;
    else if (flag == "--template")
      options.page_template = value;
    else if (flag == "--icon")
      options.icon = value;
    else if (flag == "--dist")
      options.dist = value;
    else if (flag == "--output")
      options.output = value;
    else if (flag == "--script") {
      const auto equals = value.find('=');
      if (equals == std::string::npos) throw std::runtime_error("--script takes NAME=FILE");
      options.scripts.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (options.metafile.empty() || options.assets.empty() || options.page_template.empty() || options.icon.empty() ||
      options.dist.empty() || options.output.empty())
    throw std::runtime_error("missing option; see the usage at the top of tools/embed_page.cpp");
  return options;
}

// The policy of the page's meta element, which the shell also sends as a header with every file it serves:
// the page template is its one source.
std::string content_security_policy(const std::string& page) {
  const std::string opening = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  const auto start = page.find(opening);
  if (start == std::string::npos) throw std::runtime_error("the page template has no Content-Security-Policy");
  const auto value = start + opening.size();
  const auto end = page.find('"', value);
  if (end == std::string::npos) throw std::runtime_error("the Content-Security-Policy meta element is not closed");
  return page.substr(value, end - value);
}

std::string string_literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

// The names esbuild gave the bundled script and style sheet.
std::pair<std::string, std::string> bundle_names(const fs::path& metafile) {
  const auto meta = nlohmann::json::parse(read_file(metafile));
  for (const auto& [output, info] : meta.at("outputs").items()) {
    if (!info.contains("entryPoint")) continue;
    if (!info.contains("cssBundle")) throw std::runtime_error("the page bundle has no style sheet");
    return {fs::path(output).filename().string(), fs::path(info["cssBundle"].get<std::string>()).filename().string()};
  }
  throw std::runtime_error("the esbuild metafile names no entry point");
}

std::string generate_source(const std::vector<PageFile>& files, const std::string& policy, const Options& options) {
  std::string source =
      "// Generated by tools/embed_page.cpp from the bundled page. Do not edit.\n"
      "#include \"shell/embedded_files.hpp\"\n\nnamespace orvo::shell {\nnamespace {\n\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const BrotliEncoderMode mode = files[i].mime_type.starts_with("text/") ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC;
    source += byte_array("file" + std::to_string(i), brotli(files[i].content, mode));
  }
  for (const auto& [name, path] : options.scripts) source += byte_array(name + "_text", read_file(path));
  source +=
      "\n}  // namespace\n\nstd::span<const EmbeddedFile> embedded_files() {\n"
      "  static constexpr EmbeddedFile files[] = {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string array = "file" + std::to_string(i);
    source += "      {\"" + files[i].url_path + "\", \"" + files[i].mime_type + "\", " + array + ", " +
              std::to_string(files[i].content.size()) + "},\n";
  }
  source += "  };\n  return files;\n}\n";
  source += "\nstd::string_view content_security_policy() {\n  return " + string_literal(policy) + ";\n}\n";
  for (const auto& [name, path] : options.scripts)
    source += "\nstd::string_view " + name + "() {\n  return {reinterpret_cast<const char*>(" + name +
              "_text), sizeof " + name + "_text};\n}\n";
  return source + "\n}  // namespace orvo::shell\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse_options(argc, argv);
    const auto [script, style] = bundle_names(options.metafile);
    std::string page = read_file(options.page_template);
    page = replace_once(std::move(page), "@SCRIPT@", script);
    page = replace_once(std::move(page), "@STYLE@", style);

    const std::vector<PageFile> files = {
        {"/index.html", "text/html", page},
        {"/assets/" + script, "text/javascript", read_file(options.assets / script)},
        {"/assets/" + style, "text/css", read_file(options.assets / style)},
        {std::string(orvo::shell::kIconPath), "image/vnd.microsoft.icon", read_file(options.icon)},
    };
    // The served page as files, for the browser tests.
    write_file(options.dist / "index.html", page);
    write_file(options.dist / "assets" / fs::path(orvo::shell::kIconPath).filename(), files[3].content);
    write_file(options.output, generate_source(files, content_security_policy(page), options));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "embed_page: " << error.what() << '\n';
    return 1;
  }
}

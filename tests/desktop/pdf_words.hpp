#pragma once

// The words of a printed PDF with their boxes, as poppler reads them (pdftotext -bbox), in millimetres from
// each page's top left corner.

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "view_driver.hpp"

namespace orvo::testing {

constexpr double kPointsPerMm = 72 / 25.4;

struct Word {
  double x0, y0, x1, y1;  // millimetres from the page's top left corner
  std::string text;
};

inline std::vector<Word> pdf_words(const std::filesystem::path& pdf) {
  const std::string boxes = command_output("pdftotext -bbox '" + pdf.string() + "' -");
  const std::regex item(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), item), end; it != end; ++it)
    words.push_back({std::stod((*it)[1]) / kPointsPerMm, std::stod((*it)[2]) / kPointsPerMm,
                     std::stod((*it)[3]) / kPointsPerMm, std::stod((*it)[4]) / kPointsPerMm, (*it)[5]});
  return words;
}

}  // namespace orvo::testing

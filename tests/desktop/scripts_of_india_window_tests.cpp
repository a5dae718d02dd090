// A customer's name in his own script in the real window: a job whose name is in Hindi, address in Tamil,
// fault in Malayalam and condition in Bengali, on the dashboard and in its dialog, and its job card printed
// through WebKit's print operation with the name in the PDF's text and a font for it embedded. WebKit draws
// each script in the face the page names, as Chromium does, and gives a line of it the height its face
// needs. Screenshots and PDFs go to test-artifacts/desktop/.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "page_window.hpp"

namespace orvo::testing {
namespace {

constexpr const char* kHindiName = "राजेश कुमार";

// A text without its blanks: a PDF reader may put one inside a word of these scripts.
std::string letters(std::string text) {
  std::erase_if(text, [](unsigned char character) { return character == ' ' || character == '\n'; });
  return text;
}

// The fonts a PDF embeds, by name without the subset's tag; one it uses without embedding fails the test.
std::vector<std::string> embedded_fonts(const std::filesystem::path& pdf) {
  std::istringstream listing(command_output("pdffonts '" + pdf.string() + "'"));
  std::vector<std::string> names;
  std::string line;
  for (int header = 0; header < 2 && std::getline(listing, line); ++header) {
  }
  while (std::getline(listing, line)) {
    std::istringstream fields(line);
    const std::vector<std::string> row{std::istream_iterator<std::string>(fields), {}};
    if (row.size() < 6) continue;
    // name, type..., encoding, emb, sub, uni, object, ID
    EXPECT_EQ(row[row.size() - 5], "yes") << line;
    const std::string& name = row.front();
    names.push_back(name.size() > 7 && name[6] == '+' ? name.substr(7) : name);
  }
  return names;
}

class ScriptsOfIndiaWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    job = ok("create_job", {{"request",
                             {{"customerName", kHindiName},
                              {"phone", "9876500001"},
                              {"address", "12, காந்தி சாலை, மதுரை 625001"},
                              {"deviceType", "Mobile"},
                              {"brand", "Samsung"},
                              {"issueDescription", "സ്ക്രീൻ പൊട്ടി, ചാർജ് ആകുന്നില്ല"},
                              {"conditionNotes", "পিছনের কভারে দাগ"},
                              {"priority", "normal"}}}});
    open_page();
  }

  Json job;
};

// One word of each script, drawn in a font list of the page and in the script's face alone: the same width
// means WebKit took that face from the list.
TEST_F(ScriptsOfIndiaWindow, EachScriptIsDrawnInTheFaceThePageNamesAndItsLineIsAsTallAsItsFaceNeeds) {
  const Json measured = script(R"(
    const words = {
      Devanagari: 'राजेश', Bengali: 'সুব্রত', Gurmukhi: 'ਗੁਰਪ੍ਰੀਤ', Gujarati: 'પ્રિયા', Oriya: 'ସୁଭାଷ',
      Tamil: 'முருகன்', Telugu: 'శ్రీనివాస్', Kannada: 'ಪ್ರಕಾಶ್', Malayalam: 'അനിൽ',
    };
    const width = (family, text) => {
      const span = document.createElement('span');
      span.style.cssText = `font: 16px ${family}; white-space: nowrap`;
      span.textContent = text;
      document.body.append(span);
      const measured = span.getBoundingClientRect().width;
      span.remove();
      return measured;
    };
    const faces = Object.entries(words).flatMap(([script, word]) =>
      ['var(--ui-font)', 'var(--sheet-font)'].map((list) => ({
        script, list, inList: width(list, word), alone: width(`'Noto Sans ${script}'`, word),
      })));
    // A sheet's box of 16 px type at line height 1.2 holding a Latin word, and one holding a Telugu word marked
    // as the print engine marks it.
    const line = (markup) => {
      const box = document.createElement('div');
      box.style.cssText = 'font: 16px/1.2 var(--sheet-font); position: absolute';
      box.innerHTML = markup;
      document.body.append(box);
      const height = box.getBoundingClientRect().height;
      box.remove();
      return height;
    };
    return { faces, latin: line('Anita'), telugu: line('<span class="script-text">శ్రీనివాస్ రెడ్డి</span>') };
  )");
  for (const Json& face : measured["faces"]) {
    SCOPED_TRACE(face["script"].get<std::string>() + " in " + face["list"].get<std::string>());
    EXPECT_GT(face["alone"].get<double>(), 0);
    EXPECT_NEAR(face["inList"].get<double>(), face["alone"].get<double>(), 0.01);
  }
  EXPECT_NEAR(measured["latin"].get<double>(), 19.2, 0.5);
  EXPECT_GT(measured["telugu"].get<double>(), measured["latin"].get<double>() + 2);
}

TEST_F(ScriptsOfIndiaWindow, TheNameShowsOnTheDashboardAndInTheDialogAndItsJobCardPrintsIt) {
  wait_for("document.querySelector('#dashboard-job-list tr.job-row')");
  EXPECT_NE(script("return document.querySelector('#dashboard-job-list tr.job-row').textContent;")
                .get<std::string>()
                .find(kHindiName),
            std::string::npos);
  snapshot("scripts-dashboard", 800, 600);
  snapshot("scripts-dashboard", 1366, 768);
  script("document.querySelector('#dashboard-job-list tr.job-row').click();");
  wait_for("document.querySelector('.job-detail-modal #print-job')");
  snapshot("scripts-job-dialog", 800, 600);
  snapshot("scripts-job-dialog", 1366, 768);

  script("document.getElementById('print-job').click();");
  wait_for("document.querySelector('.workspace-print-pages > .custom-print-sheet')");
  // The card on a paper of the preview's choice, printed by WebKit: the name in its text, its faces embedded.
  const auto print_card = [&](const std::string& choice, const std::string& sheet, GtkPageOrientation orientation) {
    SCOPED_TRACE(choice);
    script("const paper = document.getElementById('job-card-paper'); paper.value = '" + choice +
           "'; paper.dispatchEvent(new Event('change'));");
    wait_for("document.querySelector('.workspace-print-pages > " + sheet + "')");
    const std::string name = "scripts-job-card-" + choice + "-webkit";
    const Printed card = print_by("#print-preview", GTK_PAPER_NAME_A5, orientation, name);
    EXPECT_EQ(card.pages, 1);
    EXPECT_NE(letters(card.text).find(letters(kHindiName)), std::string::npos) << card.text;
    EXPECT_NE(card.text.find(job["jobNumber"].get<std::string>()), std::string::npos) << card.text;
    const std::vector<std::string> fonts = embedded_fonts(artifact(name + ".pdf"));
    for (const char* face : {"NotoSansDevanagari-Regular", "NotoSansMalayalam-Regular"})
      EXPECT_NE(std::ranges::find(fonts, face), fonts.end()) << face;
  };
  print_card("a5-landscape", ".custom-print-sheet", GTK_PAGE_ORIENTATION_LANDSCAPE);
  print_card("a5-portrait", ".jobcard-a5-model", GTK_PAGE_ORIENTATION_PORTRAIT);
  command_output("pdftoppm -r 80 -png '" + artifact("scripts-job-card-a5-portrait-webkit.pdf").string() + "' '" +
                 artifact("scripts-job-card-a5-portrait-webkit").string() + "'");
}

}  // namespace
}  // namespace orvo::testing

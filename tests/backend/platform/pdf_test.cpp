// PDF creation for WhatsApp: the real Chromium prints the page into "Documents/Orvo PDFs" under a temporary
// home; stand-in browsers show what happens when printing fails, and a stand-in xdg-open records the folder
// shown.

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/fakes.hpp"
#include "platform/pdf.hpp"
#include "platform/process.hpp"
#include "test_support.hpp"

namespace orvo::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// Sorted because a directory is listed in no particular order, so tests can compare whole lists. A
// missing folder throws, so an empty result means that the folder exists and is empty.
std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The "-" makes pdftotext write to standard output, where it is captured. This runs the real tool,
// so PATH must still reach the system's programs when it is called.
std::string pdf_text(const fs::path& pdf) {
  auto outcome = platform::run_program("pdftotext", {pdf.string(), "-"}, {.capture_output = true});
  EXPECT_TRUE(outcome && outcome->exit_code == 0) << "pdftotext could not read " << pdf;
  return outcome ? outcome->output : "";
}

std::string page(const std::string& body) {
  return "<!doctype html><html><head><meta charset=\"utf-8\"><style>@page{size:A5;margin:0}</style></head>"
         "<body class=\"pdf-export\">" +
         body + "</body></html>";
}

// Sets the process's file-creation mask for one test and puts the old one back.
class ScopedUmask {
 public:
  // umask returns the mask it replaces, so one call both sets the new mask and saves the old one.
  // The mask belongs to the whole process, not to a thread.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

// Masking with 07777 drops the file type and keeps the permission and special bits, so a regular
// file of mode 0100644 gives 0644. If stat fails, the test is marked failed and the zeroed struct
// gives 0.
mode_t mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Points HOME and TMPDIR into the test's temporary folder, so nothing touches the real user's
// files. The members are built before the constructor body runs, which is why the body can already
// use `fakes`. The default xdg-open just records its arguments; tests add a browser of their own
// or let the real Chromium be found on the system path.
class PdfTest : public BackendTest {
 protected:
  PdfTest() {
    fs::create_directories(home());
    fs::create_directories(tmp());
    fakes.add("xdg-open", fakes.record_line("xdg-open"));
  }

  fs::path home() const { return temp.path() / "home"; }
  // A temporary folder whose name needs encoding in a file URI.
  fs::path tmp() const { return temp.path() / "tmp dir \xC3\xA9%"; }
  fs::path pdf_folder() const { return home() / "Documents" / "Orvo PDFs"; }

  Json share(const std::string& filename, const std::string& html) {
    return ok("create_whatsapp_pdf", {{"filename", filename}, {"html", html}});
  }
  std::string share_error(const std::string& filename, const std::string& html) {
    return error("create_whatsapp_pdf", {{"filename", filename}, {"html", html}});
  }

  // A browser that writes `bytes` to the file it is told to print to, then exits with `exit_code`. It keeps a
  // copy of the page it was given, of its profile's preferences and the mode of the folder that holds them.
  void fake_browser(const std::string& name, const std::string& bytes, int exit_code) {
    // The script finds its folders from its own arguments:
    // "--user-data-dir=/t/orvo-print-1/profile" gives the work folder "/t/orvo-print-1". The
    // copies go beside the script because the work folder is gone once the command returns.
    // `bytes` stands inside single quotes, so it must not contain one, and empty `bytes` still
    // create an empty file. Tools have absolute paths because one test drops the system path.
    const std::string dir = fakes.folder().string();
    fakes.add(name, fakes.record_line(name) +
                        "\nfor a in \"$@\"; do case \"$a\" in"
                        " --print-to-pdf=*) out=\"${a#--print-to-pdf=}\";;"
                        " --user-data-dir=*) work=\"${a#--user-data-dir=}\"; work=\"${work%/profile}\";; esac; done"
                        "\n/bin/cp \"$work/page.html\" '" +
                        dir +
                        "/page.copy'"
                        "\n/bin/cp \"$work/profile/Default/Preferences\" '" +
                        dir +
                        "/preferences.copy'"
                        "\n/usr/bin/stat -c %a \"$work\" > '" +
                        dir +
                        "/work.mode'"
                        "\nprintf '%s' '" +
                        bytes +
                        "' > \"$out\""
                        "\nexit " +
                        std::to_string(exit_code));
  }

  // These are destroyed from the last to the first, so PATH is put back before TMPDIR and HOME,
  // all while the base class's temporary folder still exists.
  ScopedEnv home_env{"HOME", home().string()};
  ScopedEnv tmp_env{"TMPDIR", tmp().string()};
  FakePrograms fakes{temp.path() / "bin"};
};

// No browser is faked here, so the system needs a real one as well as pdftotext. The second print
// has the same file name but another customer, so finding the new name and missing the old one
// shows that the PDF was replaced.
TEST_F(PdfTest, ChromiumPrintsThePageAndSharingAgainReplacesThePdf) {
  const Json first = share("INV-00012-Invoice", page("<h1>Tax invoice INV-00012</h1><p>Ravi Kumar</p>"));
  const fs::path pdf = pdf_folder() / "INV-00012-Invoice.pdf";
  ASSERT_EQ(first, pdf.string());
  EXPECT_THAT(read_bytes(pdf), StartsWith("%PDF-"));
  EXPECT_THAT(pdf_text(pdf), HasSubstr("Ravi Kumar"));
  // The record may appear after the command has returned, hence the wait. If it never comes, the
  // empty list fails the match instead of a missing value being dereferenced.
  EXPECT_THAT(fakes.arguments("xdg-open", /*wait=*/true).value_or(std::vector<std::string>{}),
              ElementsAre(pdf_folder().string()));

  EXPECT_EQ(share("INV-00012-Invoice", page("<h1>Tax invoice INV-00012</h1><p>Meera Nair</p>")), pdf.string());
  const std::string text = pdf_text(pdf);
  EXPECT_THAT(text, HasSubstr("Meera Nair"));
  EXPECT_THAT(text, Not(HasSubstr("Ravi Kumar")));

  EXPECT_THAT(entries(pdf_folder()), ElementsAre("INV-00012-Invoice.pdf")) << "no partial print is left behind";
  // The mask can be read only by setting it, so it is set to 0 and put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // A new file starts from 0666 less the mask: with 022 that is 0644.
  EXPECT_EQ(mode_of(pdf), 0666 & ~mask);
  EXPECT_TRUE(entries(tmp()).empty()) << "the page and the browser profile are removed";
  EXPECT_FALSE(fs::exists(app_data())) << "PDF creation never creates the database";
}

// Checks the command line the browser was started with, then the copies the fake made while the
// work folder still existed.
TEST_F(PdfTest, TheBrowserGetsAPrivatePageByAnEncodedUriAndPrintsBesideTheTarget) {
  fake_browser("chromium", "%PDF-1.4 fake", 0);
  const std::string html = page("<p>Job card JOB-00007 \xE0\xA4\xA8</p>");
  share("JOB-00007", html);

  const auto arguments = *fakes.arguments("chromium");
  // The fixed positions read below need a long enough list, so a short one ends the test here.
  ASSERT_GE(arguments.size(), 10u);
  // Just the first three arguments are held to an exact order; the offline switches further down
  // may stand anywhere.
  const std::vector<std::string> fixed(arguments.begin(), arguments.begin() + 3);
  EXPECT_THAT(fixed, ElementsAre("--headless", "--disable-gpu", "--no-pdf-header-footer"));
  EXPECT_THAT(arguments[3], StartsWith("--user-data-dir=" + (tmp() / "orvo-print-").string()));
  for (const char* offline :
       {"--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run"})
    EXPECT_THAT(arguments, Contains(offline));
  // Chromium refuses to run as root with its sandbox on, so the switch must appear once for root
  // and not at all for other users.
  EXPECT_EQ(std::count(arguments.begin(), arguments.end(), "--no-sandbox"), ::geteuid() == 0 ? 1 : 0);
  // The folder joined with "." gives a prefix ending in "/.", so the browser must print to a
  // dot-file in the folder of the final PDF, not to the PDF's own name.
  EXPECT_THAT(arguments[arguments.size() - 2], StartsWith("--print-to-pdf=" + (pdf_folder() / ".").string()));
  // The blanks become %20, the two bytes of the accented letter %C3%A9 and the percent sign itself
  // %25.
  EXPECT_THAT(arguments.back(), StartsWith("file://" + temp.path().string() + "/tmp%20dir%20%C3%A9%25/orvo-print-"));
  EXPECT_THAT(arguments.back(), ::testing::EndsWith("/page.html"));
  // The profile it starts with runs no script of the page.
  EXPECT_EQ(parse_json(read_bytes(fakes.folder() / "preferences.copy"))
                .value_or(Json())["profile"]["default_content_setting_values"]["javascript"],
            2);

  EXPECT_EQ(read_bytes(fakes.folder() / "page.copy"), html);
  // Mode 700 lets the owner alone into the folder that holds the page and the profile.
  EXPECT_EQ(read_bytes(fakes.folder() / "work.mode"), "700\n");
  EXPECT_EQ(read_bytes(pdf_folder() / "JOB-00007.pdf"), "%PDF-1.4 fake");
  EXPECT_TRUE(entries(tmp()).empty());
}

// Each pair is a mask and 0666 with the mask's bits cleared: 027 clears group write and all bits
// for others, giving 0640. The file name stays the same, so later rounds also check the mode when
// an older PDF is replaced.
TEST_F(PdfTest, ThePdfGetsTheModeOfAnyNewFileNotAPrivateOne) {
  fake_browser("chromium", "%PDF-1.4 fake", 0);
  const std::vector<std::pair<mode_t, mode_t>> masks_and_modes = {
      {022, 0644}, {027, 0640}, {002, 0664}, {077, 0600}, {0, 0666}};
  for (const auto& [mask, mode] : masks_and_modes) {
    SCOPED_TRACE(mask);
    // Lasts for one round, so the next starts from the process's own mask.
    ScopedUmask umask(mask);
    EXPECT_EQ(mode_of(share("INV-00012-Invoice", page("x")).get<std::string>()), mode);
  }
}

// Both cases must be told apart from a good print: the first exits 0 but leaves an empty file, the
// second leaves a beginning that looks like a PDF but exits 1.
TEST_F(PdfTest, AFailedPrintLeavesTheOlderPdfUntouched) {
  fs::create_directories(pdf_folder());
  const fs::path pdf = pdf_folder() / "INV-00012-Invoice.pdf";
  struct Case {
    std::string label;
    std::string bytes;
    int exit_code;
  };
  const std::vector<Case> cases = {
      {"exits 0 without writing", "", 0},
      {"writes, then fails", "%PDF-1.4 half", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Written anew in each round, so the second case does not depend on how the first one ended.
    write_bytes(pdf, "%PDF-1.4 the older print");
    fake_browser("chromium", c.bytes, c.exit_code);
    // Clears the record so that the check at the end can see a run of this round alone.
    fakes.forget("xdg-open");
    EXPECT_EQ(share_error("INV-00012-Invoice", page("<p>new</p>")), "Invalid request: Could not create the PDF file");
    EXPECT_EQ(read_bytes(pdf), "%PDF-1.4 the older print");
    EXPECT_THAT(entries(pdf_folder()), ElementsAre("INV-00012-Invoice.pdf"));
    EXPECT_TRUE(entries(tmp()).empty());
    EXPECT_FALSE(fakes.arguments("xdg-open")) << "no folder is shown for a failed print";
  }
}

// Goes through the failures in the order the work is done: page, user folder, PDF folder, finding
// the browser, starting it, showing the folder. Each part removes one obstacle and sets up the
// next, so their order matters. A no-break space counts as blank in the first part.
TEST_F(PdfTest, EachStepFailsWithItsSentence) {
  // A blank page fails before any folder is made.
  EXPECT_EQ(share_error("INV-1", " \n\t\u00A0 "), "Invalid request: The print page is empty");
  EXPECT_FALSE(fs::exists(home() / "Documents"));
  EXPECT_TRUE(entries(tmp()).empty());

  {
    ScopedEnv no_home("HOME", std::nullopt);
    EXPECT_EQ(share_error("INV-1", page("x")), "Invalid request: The user folder could not be found");
  }
  {
    // A relative HOME is refused just like a missing one, not resolved against the current folder.
    ScopedEnv relative_home("HOME", "home");
    EXPECT_EQ(share_error("INV-1", page("x")), "Invalid request: The user folder could not be found");
  }

  // A plain file in the way makes it impossible to create the folder below it. It is removed
  // afterwards so that the later parts get past this step.
  write_bytes(home() / "Documents", "a file where the folder belongs");
  EXPECT_EQ(share_error("INV-1", page("x")), "Invalid request: Could not create the Orvo PDFs folder");
  fs::remove(home() / "Documents");

  {
    // Uses the same folder as the fixture's `fakes`, so the recording xdg-open is still there, but
    // PATH now reaches nothing else and an installed browser cannot be found.
    FakePrograms no_browser(fakes.folder(), /*keep_system_path=*/false);
    EXPECT_EQ(share_error("INV-1", page("x")),
              "Invalid request: Chromium or Microsoft Edge is required to create the PDF");
    EXPECT_TRUE(entries(tmp()).empty());

    // Found on PATH but not startable: its interpreter is missing.
    no_browser.add("microsoft-edge", "");
    // Rewriting the file keeps the execute permission that add() gave it, so it is still found as
    // a program, but the kernel cannot start it.
    write_bytes(no_browser.folder() / "microsoft-edge", "#!/nonexistent/interpreter\n");
    EXPECT_EQ(share_error("INV-1", page("x")),
              "Invalid request: Could not start Chromium or Microsoft Edge PDF creation");
    // Listing the folder also proves that it was created before the browser failed to start.
    EXPECT_EQ(entries(pdf_folder()), std::vector<std::string>{});

    // The PDF is made, but without xdg-open its folder cannot be shown.
    fs::remove(no_browser.folder() / "xdg-open");
    // The broken microsoft-edge is still in the folder, so this also shows that it does not stop
    // google-chrome from being used.
    fake_browser("google-chrome", "%PDF-1.4 fake", 0);
    EXPECT_EQ(share_error("INV-1", page("x")),
              "Invalid request: The PDF was created, but the Orvo PDFs folder could not be opened");
    EXPECT_EQ(read_bytes(pdf_folder() / "INV-1.pdf"), "%PDF-1.4 fake");
  }
}

// The extension is added after the name is cleaned, so dots in the name do not survive: the seven
// dots and slashes before "bashrc" become seven underscores and cannot lead out of the folder. An
// empty name gets a default.
TEST_F(PdfTest, ThePdfIsNamedAfterTheSanitisedFileName) {
  fake_browser("chromium", "%PDF-1.4 fake", 0);
  EXPECT_EQ(share("", page("x")), (pdf_folder() / "Orvo-Print.pdf").string());
  EXPECT_EQ(share("Ravi's bill.v2", page("x")), (pdf_folder() / "Ravi_s_bill_v2.pdf").string());
  EXPECT_EQ(share("../../.bashrc", page("x")), (pdf_folder() / "_______bashrc.pdf").string());
}

// Counts characters by code point, not by byte: the 18 bytes of the Devanagari word give six
// underscores. An accented letter written as one code point gives "_", while "e" with a combining
// accent keeps its letter and gives "e_". An empty name stays empty here, so the default name is
// not this function's work.
TEST(SanitizeFileName, KeepsLettersDigitsAndHyphensAndMakesEveryOtherCharacterOneUnderscore) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"INV-00012-Invoice", "INV-00012-Invoice"},
      {"Ravi's bill.v2", "Ravi_s_bill_v2"},
      {"", ""},
      {"  JOB 7  ", "__JOB_7__"},
      {"a/b\\c:d", "a_b_c_d"},
      {"\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87", "______"},  // six code points
      {"\xE2\x82\xAC"
       "5 \xF0\x9F\x98\x80",
       "_5__"},             // euro, emoji
      {"e\xCC\x81", "e_"},  // combining accent
      {"\xC3\xA9", "_"},
      {"under_score", "under_score"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(platform::sanitize_file_name(name), expected) << name;
}

}  // namespace
}  // namespace orvo::testing

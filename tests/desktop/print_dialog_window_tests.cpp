// Every sheet printed as the owner prints it: the Print button, GTK's print dialog answered through its own
// widgets ("Print to File" chosen, its file named, Print pressed, nothing else changed), and the PDF read
// page by page; the same through a CUPS queue of the test's own where cupsd can run. A print cancelled in
// the dialog gives the page back and the next print is whole; a close request and a command reply that come
// while the dialog is open are handled and the print goes on. The PDFs and their pages as PNG go to
// test-artifacts/desktop/.

#include <gtest/gtest.h>
#include <gtk/gtkunixprint.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "page_window.hpp"
#include "pdf_words.hpp"
#include "shell/asset_scheme.hpp"
#include "shell/desktop_shell.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/print_hand_off.hpp"
#include "web_process.hpp"

namespace orvo::testing {
namespace {

// The first widget under `root`, its internal children too, that `wanted` takes.
GtkWidget* find_widget(GtkWidget* root, const std::function<bool(GtkWidget*)>& wanted) {
  if (wanted(root)) return root;
  if (!GTK_IS_CONTAINER(root)) return nullptr;
  struct Search {
    const std::function<bool(GtkWidget*)>& wanted;
    GtkWidget* found = nullptr;
  } search{wanted};
  gtk_container_forall(
      GTK_CONTAINER(root),
      +[](GtkWidget* child, gpointer data) {
        auto& search = *static_cast<Search*>(data);
        if (!search.found) search.found = find_widget(child, search.wanted);
      },
      &search);
  return search.found;
}

// The print dialog on show, or nothing.
GtkPrintUnixDialog* shown_print_dialog() {
  GtkPrintUnixDialog* shown = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next)
    if (GTK_IS_PRINT_UNIX_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
      shown = GTK_PRINT_UNIX_DIALOG(item->data);
  g_list_free(windows);
  return shown;
}

// Selects the printer named `name` in the dialog's list of printers, as a click on its row does; false while
// the list does not hold it.
bool select_printer(GtkPrintUnixDialog* dialog, const std::string& name) {
  GtkWidget* list = find_widget(GTK_WIDGET(dialog), [](GtkWidget* widget) { return GTK_IS_TREE_VIEW(widget); });
  if (!list) return false;
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(list));
  // The list keeps each row's printer as an object of its own column.
  int printer_column = -1;
  for (int column = 0; column < gtk_tree_model_get_n_columns(model); ++column)
    if (g_type_is_a(gtk_tree_model_get_column_type(model, column), G_TYPE_OBJECT)) printer_column = column;
  GtkTreeIter row;
  for (bool more = printer_column >= 0 && gtk_tree_model_get_iter_first(model, &row); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    GObject* printer = nullptr;
    gtk_tree_model_get(model, &row, printer_column, &printer, -1);
    const bool found = GTK_IS_PRINTER(printer) && name == gtk_printer_get_name(GTK_PRINTER(printer));
    if (printer) g_object_unref(printer);
    if (!found) continue;
    GtkTreePath* path = gtk_tree_model_get_path(model, &row);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(list), path, nullptr, FALSE);
    gtk_tree_path_free(path);
    return gtk_print_unix_dialog_get_selected_printer(dialog) &&
           name == gtk_printer_get_name(gtk_print_unix_dialog_get_selected_printer(dialog));
  }
  return false;
}

// The toplevel window of `type` on show, or nothing.
GtkWidget* shown_window(GType type) {
  GtkWidget* shown = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item; item = item->next)
    if (G_TYPE_CHECK_INSTANCE_TYPE(item->data, type) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
      shown = GTK_WIDGET(item->data);
  g_list_free(windows);
  return shown;
}

// The button of the chosen printer's "File:" option, which shows the file the print goes to.
GtkButton* file_button(GtkPrintUnixDialog* dialog) {
  return GTK_BUTTON(find_widget(GTK_WIDGET(dialog), [](GtkWidget* widget) {
    if (!GTK_IS_BUTTON(widget) || GTK_IS_TOGGLE_BUTTON(widget) || !gtk_widget_get_visible(widget)) return false;
    GtkWidget* parent = gtk_widget_get_parent(widget);
    const char* label = gtk_button_get_label(GTK_BUTTON(widget));
    return parent && std::string(G_OBJECT_TYPE_NAME(parent)) == "GtkPrinterOptionWidget" && label &&
           std::string(label).ends_with(".pdf");
  }));
}

// Chooses the file the print goes to as the owner does: the "File:" button, then the file's folder and name
// in the file chooser it opens, then its Select button.
bool name_output_file(GtkPrintUnixDialog* dialog, const std::filesystem::path& pdf) {
  GtkButton* button = nullptr;
  if (!spin_until([&] { return (button = file_button(dialog)) != nullptr; }, machine_bound(std::chrono::seconds(10))))
    return false;
  gtk_button_clicked(button);
  GtkWidget* chooser = nullptr;
  if (!spin_until([&] { return (chooser = shown_window(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; },
                  machine_bound(std::chrono::seconds(10))))
    return false;
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), pdf.parent_path().c_str());
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), pdf.filename().c_str());
  const auto chosen = [&] {
    shell::GCharPtr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
    return name && pdf == name.get();
  };
  if (!spin_until(chosen, machine_bound(std::chrono::seconds(10)))) return false;
  GtkWidget* select = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  if (!select) select = gtk_dialog_get_widget_for_response(GTK_DIALOG(chooser), GTK_RESPONSE_OK);
  if (!select) return false;
  gtk_button_clicked(GTK_BUTTON(select));
  // The button shows the path's end, after "...".
  return spin_until(
      [&] {
        GtkButton* shown = file_button(dialog);
        const std::string label = shown ? gtk_button_get_label(shown) : "";
        return label.starts_with("...") && pdf.string().ends_with(label.substr(3));
      },
      machine_bound(std::chrono::seconds(10)));
}

// Presses the dialog's button of `response` once it takes a press (Print waits for the printer's details).
void press(GtkPrintUnixDialog* dialog, GtkResponseType response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
  EXPECT_TRUE(spin_until([&] { return gtk_widget_is_sensitive(button); }, machine_bound(std::chrono::seconds(20))));
  gtk_button_clicked(GTK_BUTTON(button));
}

// What a printed PDF shows: its pages' size in millimetres and each page's text.
struct PrintedPages {
  double width = 0;
  double height = 0;
  std::vector<std::string> pages;
  std::string text() const {
    std::string all;
    for (const std::string& page : pages) all += page;
    return all;
  }
};

PrintedPages read_printed(const std::filesystem::path& pdf) {
  const PdfPages info = pdf_pages(pdf);
  PrintedPages printed{info.width_mm, info.height_mm, {}};
  for (int page = 1; page <= info.count; ++page)
    printed.pages.push_back(command_output("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                           " '" + pdf.string() + "' -"));
  return printed;
}

// The share of a page's pixels that are ink, from its picture in grey at 20 dpi.
double ink_on_page(const std::filesystem::path& pdf, int page) {
  const std::string number = std::to_string(page);
  const std::string pgm =
      command_output("pdftoppm -r 20 -gray -f " + number + " -l " + number + " '" + pdf.string() + "'");
  std::istringstream header(pgm);
  std::string magic;
  int width = 0, height = 0, top = 0;
  header >> magic >> width >> height >> top;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  if (magic != "P5" || width <= 0 || height <= 0 || pgm.size() < start + width * height) return 0;
  const auto dark = std::count_if(pgm.begin() + start, pgm.begin() + start + width * height,
                                  [](char pixel) { return static_cast<unsigned char>(pixel) < 128; });
  return static_cast<double>(dark) / (width * height);
}

// Waits for the print dialog, answers it as the owner does with "Print to File" into `pdf`, and waits for the
// page to hear that the print is over.
class DialogAnswers {
 public:
  explicit DialogAnswers(std::function<Json(const std::string&)> script) : script_(std::move(script)) {}

  // Counts the ends of prints the page hears from now on.
  void listen() { script_("window.printsOver = 0; addEventListener('afterprint', () => (window.printsOver += 1));"); }

  GtkPrintUnixDialog* await_dialog() {
    GtkPrintUnixDialog* dialog = nullptr;
    EXPECT_TRUE(spin_until([&] { return (dialog = shown_print_dialog()) != nullptr; })) << "no print dialog";
    return dialog;
  }

  void print_to_file(GtkPrintUnixDialog* dialog, const std::filesystem::path& pdf) {
    ASSERT_TRUE(spin_until([&] { return select_printer(dialog, "Print to File"); })) << "no Print to File";
    ASSERT_TRUE(name_output_file(dialog, pdf)) << "the file could not be chosen";
    print(dialog);
    EXPECT_TRUE(spin_until([&] { return pdf_pages(pdf).count > 0; })) << pdf;
  }

  void print(GtkPrintUnixDialog* dialog) {
    const Json over = script_("return window.printsOver;");
    press(dialog, GTK_RESPONSE_OK);
    EXPECT_TRUE(spin_until([&] { return script_("return window.printsOver;") != over; })) << "the print never ended";
  }

  void cancel(GtkPrintUnixDialog* dialog) {
    const Json over = script_("return window.printsOver;");
    press(dialog, GTK_RESPONSE_CANCEL);
    EXPECT_TRUE(spin_until([&] { return script_("return window.printsOver;") != over; }))
        << "the page never heard the print was cancelled";
  }

 private:
  std::function<Json(const std::string&)> script_;
};

// A CUPS server of the test's own, on a socket in a folder of its own, with one queue of the CUPS-PDF
// driver that writes what it is sent to a file: the PostScript that the driver's own backend would make a
// PDF of with Ghostscript, as the test does. The dialog's CUPS backend finds the server by CUPS_SERVER,
// which libcups reads once, so it is named before anything runs; with no server there the dialog lists no
// CUPS printer, as on a machine without one.
class CupsQueue {
 public:
  static constexpr const char* kQueue = "orvo-pdf";
  static const std::filesystem::path& folder() {
    static const auto path = std::filesystem::temp_directory_path() / ("orvo-cups-" + std::to_string(getpid()));
    return path;
  }
  static std::string socket() { return (folder() / "cups.sock").string(); }
  std::filesystem::path output() const { return folder() / "out" / "printed.ps"; }

  CupsQueue() = default;
  CupsQueue(const CupsQueue&) = delete;
  CupsQueue& operator=(const CupsQueue&) = delete;
  ~CupsQueue() {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder(), ignored);
  }

  // Starts the server and adds the queue; why not, when it cannot.
  std::string start() {
    constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
    if (!std::filesystem::exists("/usr/sbin/cupsd") || !std::filesystem::exists(kPpd))
      return "cups or printer-driver-cups-pdf is not installed";
    for (const char* sub : {"etc", "spool", "tmp", "cache", "state", "log", "out"}) {
      std::filesystem::create_directories(folder() / sub);
      // The server's own user (lp, when run as root) writes in them too.
      std::filesystem::permissions(folder() / sub, std::filesystem::perms::all);
    }
    std::ofstream(folder() / "etc" / "cupsd.conf")
        << "Listen " << socket() << "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
        << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream files(folder() / "etc" / "cups-files.conf");
    for (const auto& [key, sub] : {std::pair{"ServerRoot", "etc"},
                                   {"RequestRoot", "spool"},
                                   {"TempDir", "tmp"},
                                   {"CacheDir", "cache"},
                                   {"StateDir", "state"}})
      files << key << " " << (folder() / sub).string() << "\n";
    for (const char* log : {"ErrorLog", "AccessLog", "PageLog"})
      files << log << " " << (folder() / "log" / log).string() << "\n";
    files << "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice Yes\nSandboxing Relaxed\n";
    if (getuid() == 0) files << "User lp\nGroup lp\nSystemGroup root\n";
    files.close();
    const std::string conf = (folder() / "etc" / "cupsd.conf").string();
    const std::string files_conf = (folder() / "etc" / "cups-files.conf").string();
    const char* argv[] = {"/usr/sbin/cupsd", "-f", "-c", conf.c_str(), "-s", files_conf.c_str(), nullptr};
    GError* error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                       &server_, &error)) {
      const std::string why = error->message;
      g_error_free(error);
      return "cupsd could not start: " + why;
    }
    if (!spin_until([&] { return std::filesystem::exists(socket()); }, machine_bound(std::chrono::seconds(10))))
      return "cupsd did not listen: " + command_output("cat '" + (folder() / "log" / "ErrorLog").string() + "'");
    command_output("lpadmin -h '" + socket() + "' -p " + kQueue + " -E -v 'file://" + output().string() + "' -P " +
                   kPpd + " 2>&1");
    const std::string queues = command_output("lpstat -h '" + socket() + "' -v 2>&1");
    if (queues.find(kQueue) == std::string::npos) return "the queue could not be added: " + queues;
    return "";
  }

  // True once the queue has nothing left to print and its file is written.
  bool printed() const {
    return command_output("lpstat -h '" + socket() + "' -o " + kQueue + " 2>&1").empty() &&
           std::filesystem::exists(output()) && std::filesystem::file_size(output()) > 0;
  }

 private:
  GPid server_ = 0;
};

const bool kCupsServerNamed = setenv("CUPS_SERVER", CupsQueue::socket().c_str(), 1) == 0;

// One sheet: how its preview is opened, its Print button, its paper (a height of 0: a roll as long as the
// sheet) and the words it must print. Every page it prints must hold ink.
struct Sheet {
  std::string name;
  std::function<void()> open;
  std::string button;
  double width, height;
  std::vector<std::string> words;
};

class PrintDialogWindow : public PageWindow {
 protected:
  void SetUp() override {
    register_shop();
    const Json job = ok("create_job", {{"request",
                                        {{"customerName", "Kavya Menon"},
                                         {"phone", "9847012345"},
                                         {"deviceType", "Laptop"},
                                         {"brand", "Dell"},
                                         {"model", "Inspiron 15"},
                                         {"issueDescription", "Hinge cracked"},
                                         {"priority", "normal"}}}});
    job_number = job["jobNumber"].get<std::string>();
    invoice_number = invoice_of(job["id"]);
    Json items = Json::array();
    for (const auto& [item, qty] : {std::pair{"Battery", 1}, {"Screen guard", 2}})
      items.push_back({{"item", item},
                       {"hsn", ""},
                       {"qty", qty},
                       {"rateMinor", 50000},
                       {"gstMinor", 0},
                       {"totalMinor", 50000 * qty}});
    estimate_number = ok("create_estimate", {{"request",
                                              {{"customerName", "Meera Nair"},
                                               {"phone", "9876511111"},
                                               {"itemsJson", items.dump()},
                                               {"totalMinor", 150000},
                                               {"gstEnabled", false}}}})["estimateNumber"]
                          .get<std::string>();
    open_window();
  }

  // The page in a window of the test's own, printing through the program's print hand-off and dialog.
  virtual void open_window() {
    open_page();
    shell::install_print_hand_off(view, shell::print_dialog(window));
    // The hand-off's script comes with the next page loaded, as in the program, which installs it first.
    ASSERT_TRUE(load_uri(view, shell::kStartUri));
    wait_for("document.getElementById('view') !== null");
  }

  std::string invoice_of(const Json& job_id) {
    Json lines = Json::array();
    for (const char* item : kItems)
      lines.push_back({{"item", item},
                       {"hsn", "85177090"},
                       {"qty", 1},
                       {"rateMinor", 50000},
                       {"gstMinor", 0},
                       {"totalMinor", 50000}});
    return ok("create_invoice", {{"request",
                                  {{"jobId", job_id},
                                   {"documentType", "invoice"},
                                   {"description", lines.dump()},
                                   {"subtotalMinor", 150000},
                                   {"discountMinor", 0},
                                   {"roundOffMinor", 0},
                                   {"taxRateBasisPoints", 0},
                                   {"paymentStatus", "unpaid"}}}})["invoiceNumber"]
        .get<std::string>();
  }

  // The page loaded afresh: the old one, marked, has gone before the new one counts.
  void reload() {
    script("window.reloading = true; setTimeout(() => location.reload());");
    wait_for("!window.reloading && document.getElementById('view') !== null && document.readyState === 'complete'");
    answers.listen();
  }

  void open_job_card(const std::string& paper) {
    reload();
    wait_for("document.querySelector('#dashboard-job-list tr.job-row')");
    script("document.querySelector('#dashboard-job-list tr.job-row').click();");
    wait_for("document.getElementById('print-job')");
    script("document.getElementById('print-job').click();");
    wait_for("document.querySelector('.print-preview-overlay .workspace-print-pages')");
    choose("job-card-paper", paper);
  }

  void open_invoice(const std::string& paper) {
    reload();
    script("document.querySelector('.nav-item[data-page=add-sale]').click();");
    wait_for("document.querySelector('[data-page=billing]')");
    script("document.querySelector('[data-page=billing]').click();");
    wait_for("document.querySelector('.invoice-row')");
    script("document.querySelector('.invoice-row').click();");
    wait_for("document.getElementById('invoice-model-layout')");
    choose("invoice-model-layout", paper);
  }

  // The estimate's dialog on `paper`, opened as the owner opens a saved one: picked from the Estimates
  // page's list and saved again.
  void open_estimate(const std::string& paper) {
    reload();
    script("document.querySelector('.nav-item[data-page=add-sale]').click();");
    wait_for("document.querySelector('[data-page=estimates]')");
    script("document.querySelector('[data-page=estimates]').click();");
    wait_for("document.querySelector('[data-edit-estimate]')");
    script("document.querySelector('[data-edit-estimate]').click();");
    wait_for("document.getElementById('estimate-form').customerName.value === 'Meera Nair'");
    script("document.querySelector(\"#estimate-form button[type='submit']\").click();");
    wait_for("document.getElementById('estimate-layout')");
    choose("estimate-layout", paper);
  }

  void choose(const std::string& select, const std::string& value) {
    script("const chooser = document.getElementById('" + select + "'); chooser.value = '" + value +
           "'; chooser.dispatchEvent(new Event('change'));");
  }

  std::vector<Sheet> sheets() {
    const std::vector<std::string> job{"Kavya Menon", "Inspiron 15", "Hinge cracked"};
    const std::vector<std::string> invoice{"Kavya Menon", kItems[0], kItems[1], kItems[2]};
    const std::vector<std::string> estimate{"Meera Nair", "Battery", "Screen guard", estimate_number};
    const auto with = [](std::vector<std::string> words, const std::string& number) {
      words.push_back(number);
      return words;
    };
    return {
        {"job-card-a5-landscape", [this] { open_job_card("a5-landscape"); }, "#print-preview", 210, 148,
         with(job, job_number)},
        {"job-card-a5-portrait", [this] { open_job_card("a5-portrait"); }, "#print-preview", 148, 210,
         with(job, job_number)},
        {"job-card-thermal-80", [this] { open_job_card("thermal-80"); }, "#print-preview", 80, 0,
         with(job, job_number)},
        {"invoice-a5", [this] { open_invoice("a5-landscape"); }, "#print", 210, 148, with(invoice, invoice_number)},
        {"invoice-a4", [this] { open_invoice("a4-portrait"); }, "#print", 210, 297, with(invoice, invoice_number)},
        {"estimate-a5", [this] { open_estimate("a5"); }, "#print", 210, 148, estimate},
        {"estimate-a4", [this] { open_estimate("a4"); }, "#print", 210, 297, estimate},
    };
  }

  void click_print(const Sheet& sheet) {
    script("setTimeout(() => document.querySelector(\"" + sheet.button + "\").click());");
  }

  // Prints the sheet on show through the dialog and checks the PDF: the sheet's paper, no page empty, every
  // word there.
  void expect_printed_whole(const Sheet& sheet, const std::string& kept_as, const CupsQueue* queue = nullptr) {
    click_print(sheet);
    GtkPrintUnixDialog* dialog = answers.await_dialog();
    ASSERT_TRUE(dialog);
    expect_whole(dialog, sheet, kept_as, queue);
  }

  // Prints through the open dialog, to a file or through the queue, and checks the PDF.
  void expect_whole(GtkPrintUnixDialog* dialog, const Sheet& sheet, const std::string& kept_as,
                    const CupsQueue* queue = nullptr) {
    const auto pdf = temp.path() / (kept_as + ".pdf");
    if (queue)
      print_through(dialog, *queue, pdf);
    else
      answers.print_to_file(dialog, pdf);
    ASSERT_FALSE(HasFatalFailure());
    keep(pdf, kept_as);
    const PrintedPages printed = read_printed(pdf);
    ASSERT_FALSE(printed.pages.empty());
    EXPECT_NEAR(printed.width, sheet.width, 1);
    if (sheet.height > 0) {
      EXPECT_NEAR(printed.height, sheet.height, 1);
    }
    for (std::size_t page = 0; page < printed.pages.size(); ++page)
      EXPECT_GT(ink_on_page(pdf, static_cast<int>(page) + 1), 0.002) << "page " << page + 1 << " empty";
    // The queue's driver makes its type into glyphs of its own, without their letters: its words are read in
    // the print to a file.
    if (queue) return;
    const std::vector<std::string>& words = sheet.words;
    const std::string text = printed.text();
    for (const std::string& word : words) EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
  }

  void print_through(GtkPrintUnixDialog* dialog, const CupsQueue& queue, const std::filesystem::path& pdf) {
    std::filesystem::remove(queue.output());
    ASSERT_TRUE(spin_until([&] { return select_printer(dialog, CupsQueue::kQueue); })) << "the queue is not listed";
    answers.print(dialog);
    ASSERT_TRUE(spin_until([&] { return queue.printed(); })) << "the queue printed nothing";
    command_output("ps2pdf '" + queue.output().string() + "' '" + pdf.string() + "'");
  }

  // What the owner sees of the sheet's page: its Print button on show, no print rules in force, the panel in
  // its place, the page drawing.
  Json page_state(const Sheet& sheet) {
    return script(R"(
      const left = document.createTreeWalker(document, NodeFilter.SHOW_COMMENT);
      let returns = 0;
      while (left.nextNode()) if (left.currentNode.data === 'print-return') returns += 1;
      const drawing = await Promise.race([
        new Promise((done) => requestAnimationFrame(() => done(true))),
        new Promise((done) => setTimeout(() => done(false), 2000)),
      ]);
      return {
        shown: document.querySelector(")" +
                  sheet.button + R"(").getClientRects().length > 0,
        printRules: document.body.classList.contains('invoice-print-active'),
        returns,
        drawing,
      };
    )");
  }

  static void keep(const std::filesystem::path& pdf, const std::string& name) {
    std::filesystem::create_directories(artifact("").parent_path());
    std::filesystem::copy_file(pdf, artifact(name + ".pdf"), std::filesystem::copy_options::overwrite_existing);
    command_output("pdftoppm -r 60 -png '" + pdf.string() + "' '" + artifact(name).string() + "'");
  }

  static constexpr const char* kItems[] = {"Battery replacement", "Keyboard cleaning", "Charging port"};
  DialogAnswers answers{[this](const std::string& body) { return script(body); }};
  std::string job_number;
  std::string invoice_number;
  std::string estimate_number;
};

TEST_F(PrintDialogWindow, EverySheetPrintsWholeOnItsPaperThroughThePrintDialog) {
  for (const Sheet& sheet : sheets()) {
    SCOPED_TRACE(sheet.name);
    sheet.open();
    expect_printed_whole(sheet, "dialog-" + sheet.name);
  }
}

// A cancel used to leave the page in its printing state, blank, and every later print blank.
TEST_F(PrintDialogWindow, ACancelledPrintGivesThePageBackAtOnceAndTheNextPrintIsWhole) {
  for (const Sheet& sheet : sheets()) {
    SCOPED_TRACE(sheet.name);
    sheet.open();
    const Json before = page_state(sheet);
    EXPECT_EQ(before["drawing"], true);
    click_print(sheet);
    GtkPrintUnixDialog* dialog = answers.await_dialog();
    ASSERT_TRUE(dialog);
    answers.cancel(dialog);
    const Json after = page_state(sheet);
    for (const char* seen : {"shown", "printRules", "returns", "drawing"}) EXPECT_EQ(after[seen], before[seen]) << seen;
    keep_picture("dialog-cancelled-" + sheet.name);
    expect_printed_whole(sheet, "dialog-after-cancel-" + sheet.name);
  }
}

TEST_F(PrintDialogWindow, EverySheetPrintsWholeOnItsPaperThroughACupsQueue) {
  CupsQueue queue;
  if (const std::string failed = queue.start(); !failed.empty()) GTEST_SKIP() << "no CUPS queue: " << failed;
  for (const Sheet& sheet : sheets()) {
    SCOPED_TRACE(sheet.name);
    sheet.open();
    expect_printed_whole(sheet, "cups-" + sheet.name, &queue);
  }
}

// The type size of a word in points, from its box: poppler makes a word as high as its font's ascent and
// descent, 1.117 times the size in Liberation Sans, the sheets' Arial.
double points_of(const Word& word) { return (word.y1 - word.y0) * kPointsPerMm / 1.117; }

// A GST shop's A5 tax invoice to a buyer in another state, whose address runs to 150 characters, with serial
// numbers of 20 characters, printed as the owner prints it: every word at least 4 mm inside each edge of the
// paper (the sheet prints 4 mm low), the buyer's GSTIN and place of supply at 6.5 pt or more, the address
// whole and legible, each serial whole in one word.
TEST_F(PrintDialogWindow, TheA5TaxInvoiceKeepsInsideThePrintersReachWithItsGstinPlaceAndSerialsWhole) {
  const std::string address =
      "Flat No. 4B, Second Floor, Sri Lakshmi Narasimha Residency, 27th Cross Road, Jayanagar 4th Block, Near the "
      "Ashoka Pillar, Bengaluru, Karnataka 560011.";
  ASSERT_EQ(address.size(), 150u);
  const std::vector<std::string> serials = {"SMS918DSP00000000001", "LNV65W8A100000000001", "LNV65W8A100000000002",
                                            "TGX0000000000000042A"};
  for (const std::string& serial : serials) ASSERT_EQ(serial.size(), 20u);
  Json settings = Json::array();
  for (const auto& [key, value] : {std::pair{"gst_enabled", "true"},
                                   {"business_gstin", "29ABCDE1234F1Z5"},
                                   {"business_state", "Karnataka"},
                                   {"business_email", "service@saimobilecare.example.in"},
                                   {"bank_name", "State Bank of India"},
                                   {"bank_account_number", "67543219876"},
                                   {"bank_ifsc", "SBIN0070123"},
                                   {"business_upi_id", "saimobile@okaxis"},
                                   {"invoice_terms", "Goods once sold are taken back only under warranty."}})
    settings.push_back({{"key", key}, {"value", value}});
  ok("save_settings", {{"settings", settings}});
  ok("create_customer", {{"request",
                          {{"name", "Anantha Padmanabhan"},
                           {"phone", "9876500000"},
                           {"address", address},
                           {"gstin", "33AAACT2727Q1ZV"},
                           {"placeOfSupply", "Tamil Nadu"}}}});
  const Json job = ok("create_job", {{"request",
                                      {{"customerName", "Anantha Padmanabhan"},
                                       {"phone", "9876500000"},
                                       {"deviceType", "Mobile"},
                                       {"issueDescription", "Display"},
                                       {"priority", "normal"}}}});
  // Three rows at 18 % (the tax their own), the second with two serial numbers; the subtotal is the rows'
  // taxable sum.
  const Json rows = Json::array({{{"item", "Samsung Galaxy S24 display"},
                                  {"serial", serials[0]},
                                  {"hsn", "85177090"},
                                  {"qty", 1},
                                  {"rateMinor", 1271186},
                                  {"gstMinor", 228814},
                                  {"totalMinor", 1500000}},
                                 {{"item", "Lenovo 65W adapter"},
                                  {"serial", serials[1] + "\n" + serials[2]},
                                  {"hsn", "85044030"},
                                  {"qty", 2},
                                  {"rateMinor", 100000},
                                  {"gstMinor", 36000},
                                  {"totalMinor", 236000}},
                                 {{"item", "Tempered glass"},
                                  {"serial", serials[3]},
                                  {"hsn", "70071900"},
                                  {"qty", 1},
                                  {"rateMinor", 42373},
                                  {"gstMinor", 7627},
                                  {"totalMinor", 50000}}});
  const Json invoice = ok("create_invoice", {{"request",
                                              {{"jobId", job["id"]},
                                               {"documentType", "tax_invoice"},
                                               {"description", rows.dump()},
                                               {"subtotalMinor", 1513559},
                                               {"discountMinor", 0},
                                               {"roundOffMinor", 0},
                                               {"taxRateBasisPoints", 1800},
                                               {"paymentStatus", "unpaid"}}}});
  const std::string number = invoice["invoiceNumber"].get<std::string>();
  const Sheet sheet{"invoice-a5-in-reach",
                    [this] { open_invoice("a5-landscape"); },
                    "#print",
                    210,
                    148,
                    {number, "Anantha", "33AAACT2727Q1ZV", "Authorised Signatory"}};
  sheet.open();
  wait_for("document.querySelector('.saved-invoice-model .saved-customer-address')");
  snapshot("dialog-invoice-a5-in-reach", 1366, 768);
  snapshot("dialog-invoice-a5-in-reach", 800, 600);
  expect_printed_whole(sheet, "dialog-invoice-a5-in-reach");
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<Word> words = pdf_words(temp.path() / "dialog-invoice-a5-in-reach.pdf");
  ASSERT_FALSE(words.empty());

  for (const Word& word : words) {
    EXPECT_TRUE(word.x0 >= 4 && word.x1 <= 206 && word.y0 >= 4 && word.y1 <= 144)
        << "\"" << word.text << "\" at " << word.x0 << ", " << word.y0 << " to " << word.x1 << ", " << word.y1 << " mm";
  }
  const auto word_of = [&](const std::string& text) {
    return std::find_if(words.begin(), words.end(), [&](const Word& word) { return word.text == text; });
  };
  // The buyer's GSTIN and place of supply in their own type; the address may be smaller, but stays legible.
  for (const char* text : {"33AAACT2727Q1ZV", "Place", "supply:", "Tamil", "Nadu"}) {
    const auto word = word_of(text);
    ASSERT_NE(word, words.end()) << text;
    EXPECT_GE(points_of(*word), 6.45) << text;
  }
  std::istringstream address_words(address);
  for (std::string text; address_words >> text;) {
    const auto word = word_of(text);
    ASSERT_NE(word, words.end()) << text << " of the address";
    EXPECT_GE(points_of(*word), 5.5) << text << " of the address";
  }
  // A serial is one word, followed by ", " when another comes after it on its row.
  for (const std::string& serial : serials) {
    EXPECT_TRUE(word_of(serial) != words.end() || word_of(serial + ",") != words.end()) << serial << " whole";
  }
}

// The program's own window, its close-time save failing at a location that is a file, so that a close is
// decided and cancelled.
class ProgramPrintWindow : public PrintDialogWindow {
 protected:
  void open_window() override {
    const auto not_a_folder = temp.path() / "usb";
    std::ofstream(not_a_folder) << "a file where the folder should be";
    ok("save_settings", {{"settings", {{{"key", "backup_paths"}, {"value", not_a_folder.string()}}}}});
    program = std::make_unique<shell::DesktopShell>(app_data(), *shell::find_embedded_file(shell::kIconPath),
                                                    [this] { exited = true; });
    view = program->view();
    wait_for("document.getElementById('view') !== null && !!window.__ORVO_SHELL__");
  }

  void TearDown() override {
    program.reset();
    PrintDialogWindow::TearDown();
  }

  // From the next page loaded on, every page counts the ends of prints the shell tells it.
  void count_prints_over() {
    WebKitUserScript* counter = webkit_user_script_new(
        "window.printsOverTold = 0; document.addEventListener('orvo-print-over', () => (window.printsOverTold += 1));",
        WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), counter);
    webkit_user_script_unref(counter);
  }

  // A page that came in place of the one marked old, drawn; looked at while a page may be going, so that a
  // script that fails with its page is no failure.
  bool new_page_up() {
    return spin_until([&] {
      auto up = run_script(
          view, "return !window.oldPage && document.readyState === 'complete' && !!document.getElementById('view');");
      return up && *up == true;
    });
  }

  std::unique_ptr<shell::DesktopShell> program;
  bool exited = false;
};

// While the dialog is open the page goes on: a command's reply reaches it, and a close request is decided
// by its save as at any other time; then the print is made whole.
TEST_F(ProgramPrintWindow, ACloseRequestAndACommandReplyWhileTheDialogIsOpenAreHandledAndThePrintGoesOn) {
  const Sheet sheet = sheets().front();
  sheet.open();
  click_print(sheet);
  GtkPrintUnixDialog* dialog = answers.await_dialog();
  ASSERT_TRUE(dialog);
  script("window.replied = false; window.__ORVO_SHELL__.invoke('get_settings').then(() => (window.replied = true));");
  wait_for("window.replied");
  program->request_close();
  wait_for("document.getElementById('data-safety-warning')?.textContent.includes('Close was cancelled')");
  EXPECT_FALSE(exited);
  EXPECT_TRUE(gtk_widget_is_sensitive(program->window())) << "the window takes input again once the close is decided";
  ASSERT_EQ(shown_print_dialog(), dialog);
  expect_whole(dialog, sheet, "dialog-during-close-" + sheet.name);
}

// The page goes while the dialog is open: its web process ended as a crash ends it, or a reload. Printing
// from the ended view brought the program down; after a reload Print printed nothing and said nothing. The
// dialog goes with its page, a press that comes after it changes nothing, the page that comes back hears
// that the print is over, and the next print is whole.
TEST_F(ProgramPrintWindow, APrintWhosePageGoesIsLetGoAndTheNextPrintIsWhole) {
  struct Case {
    const char* name;
    bool end_process;
    GtkResponseType pressed;
  };
  const Case cases[] = {
      {"ended-then-print", true, GTK_RESPONSE_OK},
      {"ended-then-cancel", true, GTK_RESPONSE_CANCEL},
      {"reloaded-then-print", false, GTK_RESPONSE_OK},
  };
  count_prints_over();
  const Sheet sheet = sheets().front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet.open();
    click_print(sheet);
    GtkPrintUnixDialog* dialog = answers.await_dialog();
    ASSERT_TRUE(dialog);
    g_object_ref(dialog);
    script("window.oldPage = true;");
    if (c.end_process)
      ASSERT_GT(signal_web_processes(SIGKILL), 0);
    else
      webkit_web_view_reload(view);
    EXPECT_TRUE(spin_until([&] { return shown_print_dialog() == nullptr; })) << "the dialog stays without its page";
    gtk_dialog_response(GTK_DIALOG(dialog), c.pressed);
    g_object_unref(dialog);
    ASSERT_TRUE(new_page_up()) << "the page did not come back";
    wait_for("window.printsOverTold === 1");
    EXPECT_FALSE(exited);
    sheet.open();
    expect_printed_whole(sheet, std::string("dialog-after-page-gone-") + c.name);
  }
}

// A print to a folder that cannot be written (chosen, then made a file before Print is pressed, which stops
// root as well) ends the page's printing state and tells the owner the sheet was not printed; before, there
// was no file and no word.
TEST_F(ProgramPrintWindow, APrintThatFailsTellsTheOwnerTheSheetWasNotPrinted) {
  const Sheet sheet = sheets().front();
  sheet.open();
  click_print(sheet);
  GtkPrintUnixDialog* dialog = answers.await_dialog();
  ASSERT_TRUE(dialog);
  const auto folder = temp.path() / "usb-stick";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(spin_until([&] { return select_printer(dialog, "Print to File"); }));
  ASSERT_TRUE(name_output_file(dialog, folder / "job-card.pdf"));
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "a file where the folder was";
  answers.print(dialog);
  wait_for("document.querySelector('#notice .notice.error')?.textContent.startsWith('The sheet was not printed: ')");
  keep_picture("dialog-print-failed");
  sheet.open();
  expect_printed_whole(sheet, "dialog-after-failed-print");
}

}  // namespace
}  // namespace orvo::testing

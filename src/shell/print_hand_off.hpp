#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace orvo::shell {

// The paper a sheet prints on, in millimetres, as the page's print rules give it: the page as it lies
// (landscape already turned) and its margins, top, right, bottom, left.
struct SheetPaper {
  double width_mm = 0;
  double height_mm = 0;
  std::array<double, 4> margins_mm{};
};

// The paper the page announces (JSON {"width":…,"height":…,"margins":[…]}), or nothing for a text that is
// no paper a printer could take.
std::optional<SheetPaper> parse_sheet_paper(std::string_view json);

// A page setup of that paper: A3, A4 or A5 by their names in the orientation the sheet lies in, any other
// size as a paper of its own; the sheet's margins. The caller unrefs it.
GtkPageSetup* sheet_page_setup(const SheetPaper& paper);

// Carries out a print operation that already has its page setup: the print dialog in the program. The
// print is over when the operation has finished or failed, or, unprinted, when the runner lets it go. It
// answers the dialog it asks the owner in, which the hand-off closes when the page goes first, or null.
using PrintRunner = std::function<GtkWidget*(WebKitPrintOperation*)>;

// GTK's print dialog over `parent`, opened on the sheet's paper; the owner may still change printer and
// paper. It is answered in the main loop, as the window's other events are, and not in a loop of its own.
PrintRunner print_dialog(GtkWidget* parent);

// How the page and the shell pass the paper and the print's end: src/shell/README.md, "The paper hand-off".
// WebKitGTK prints on GTK's default paper (the locale's, A4) whatever the page's print rules say. The page
// tells the paper just before it prints; the view's next print operation takes it, and `run` carries it
// out from the main loop once WebKit's print request has returned. The page keeps its printing state until
// the shell tells it the print is over. A print the page announced nothing for keeps GTK's default. Only
// the application's own page is heard. A page that goes away (a load, or its web process ended) takes its
// print with it, the dialog too, and the page that comes in its place is told the print is over.
void install_print_hand_off(WebKitWebView* view, PrintRunner run);

}  // namespace orvo::shell

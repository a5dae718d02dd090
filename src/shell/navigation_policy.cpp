/*
 * Answers WebKit's policy question for each navigation, new window and response of a view,
 * allowing only what is_allowed_frame_uri accepts and WebKit can display.
 */
#include "shell/navigation_policy.hpp"

#include "shell/page_origin.hpp"

namespace orvo::shell {
namespace {

gboolean decide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri && is_allowed_frame_uri(uri))
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);
      // TRUE ends the signal's emission, so no later handler, nor WebKit's default, decides again.
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // A type WebKit cannot show is dropped here; a download would start only through
      // webkit_policy_decision_download.
      if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision)))
        webkit_policy_decision_use(decision);
      else
        webkit_policy_decision_ignore(decision);
      return TRUE;
  }
  // Reached only by a decision type not listed above, which is left to WebKit's default.
  return FALSE;
}

}  // namespace

void confine_navigation(WebKitWebView* view) { g_signal_connect(view, "decide-policy", G_CALLBACK(decide), nullptr); }

}  // namespace orvo::shell

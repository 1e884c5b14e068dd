/*
 * Decides for each navigation whether the view may follow it, and passes some outside links to the
 * system instead. Link clicks come through onDecidePolicy, window.open through onCreate; both hand
 * over only external schemes that a user action asked for, and neither opens a second window.
 * Response decisions are left to WebKit.
 */
#include "host/navigation_policy.hpp"

#include "host/scheme_handler.hpp"
#include "host/system_opener.hpp"

#include <initializer_list>
#include <string>

namespace tessaline::host {

namespace {

bool isOwnPage(const std::string& uri) {
    const std::string origin = kAppOrigin;
    if (uri.starts_with(origin)) {
        const auto rest = uri.substr(origin.size());
        return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
    }
    // The print frame starts as an empty document.
    return uri == "about:blank" || uri == "about:srcdoc";
}

bool isExternalLink(const std::string& uri) {
    for (const char* scheme : {"http:", "https:", "mailto:", "tel:"}) {
        // The comparison ignores ASCII case whatever the locale, so "HTTPS:" counts too.
        if (g_ascii_strncasecmp(uri.c_str(), scheme, std::char_traits<char>::length(scheme)) == 0) return true;
    }
    return false;
}

std::string targetOf(WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // Building a std::string from a null pointer is undefined.
    return uri ? uri : "";
}

void handOver(const std::string& uri) {
    const std::string error = launchWithSystem(uri);
    if (!error.empty()) g_warning("Could not open %s: %s", uri.c_str(), error.c_str());
}

bool asksForNewWindow(WebKitNavigationAction* action, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return true;
    return (webkit_navigation_action_get_modifiers(action) & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
}

// A link the user opened in a new window with the primary button.
bool isUserLinkToNewWindow(WebKitNavigationAction* action, WebKitPolicyDecisionType type) {
    return webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
           webkit_navigation_action_get_mouse_button(action) == GDK_BUTTON_PRIMARY && asksForNewWindow(action, type);
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = targetOf(action);
    // A Ctrl-click on a link to an own page fails this test, is no external link either, and so
    // ends in the ignore below: nothing opens.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && isOwnPage(uri) &&
        !isUserLinkToNewWindow(action, type)) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    if (isExternalLink(uri) && isUserLinkToNewWindow(action, type)) handOver(uri);
    // A plain click on a web link also ends here, without being handed over.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// window.open arrives here rather than as a policy decision.
GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
    const std::string uri = targetOf(action);
    if (isExternalLink(uri) && webkit_navigation_action_is_user_gesture(action)) handOver(uri);
    // Null tells WebKit that no new view was made.
    return nullptr;
}

}

void connectNavigationPolicy(WebKitWebView* view) {
    g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), nullptr);
}

}

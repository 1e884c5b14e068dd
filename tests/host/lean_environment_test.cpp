/*
 * Checks that useLeanEnvironment gives a value to variables that are unset and leaves one that is
 * already set alone, and that leaveLeanEnvironmentOut then hides just those additions from an
 * application started through the launch context.
 */
#include "host/lean_environment.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tessaline::host;

namespace {

std::optional<std::string> launchedValue(GAppLaunchContext* context, const char* name) {
    char** environment = g_app_launch_context_get_environment(context);
    const char* value = g_environ_getenv(environment, name);
    // Copied before g_strfreev, since value points into the array it frees.
    std::optional<std::string> found = value ? std::optional<std::string>(value) : std::nullopt;
    g_strfreev(environment);
    return found;
}

}

// One process, one environment: the whole story in one test.
TEST(LeanEnvironment, SetsWhatTheUserLeftUnsetAndKeepsItFromOpenedApplications) {
    // Cleared first so that the shell running the tests cannot decide the outcome; JSC_useJIT
    // plays the part of a value the user chose.
    g_unsetenv("GDK_GL");
    g_unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    g_setenv("JSC_useJIT", "1", TRUE);

    useLeanEnvironment();
    EXPECT_STREQ(g_getenv("GDK_GL"), "disable");
    EXPECT_STREQ(g_getenv("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
    EXPECT_STREQ(g_getenv("JSC_useJIT"), "1") << "a value the user set wins";

    GAppLaunchContext* context = g_app_launch_context_new();
    leaveLeanEnvironmentOut(context);
    EXPECT_EQ(launchedValue(context, "GDK_GL"), std::nullopt);
    EXPECT_EQ(launchedValue(context, "WEBKIT_DISABLE_DMABUF_RENDERER"), std::nullopt);
    EXPECT_EQ(launchedValue(context, "JSC_useJIT"), "1");
    g_object_unref(context);
}

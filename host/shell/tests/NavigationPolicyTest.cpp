/*
 * Checks the two navigation rules. isAppNavigation admits only the app scheme with the app host,
 * plus a development server origin when one is given. isExternalLink admits only mail, telephone,
 * http and https links for handing over to the system.
 */
#include "shell/NavigationPolicy.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(NavigationPolicy, StaysOnTheAppOrigin)
{
    // An empty QUrl means no development server is configured.
    const QUrl none;
    EXPECT_TRUE(isAppNavigation(QUrl("corvane://app/"), none));
    EXPECT_TRUE(isAppNavigation(QUrl("corvane://app/manage/config"), none));
    for (const char *url : {"corvane://other/", "https://example.com/", "http://localhost:5173/", "file:///etc/passwd",
                            "data:text/html,<p>x</p>", "javascript:alert(1)", "about:blank", "mailto:a@b.c"})
        EXPECT_FALSE(isAppNavigation(QUrl(url), none)) << url;
}

TEST(NavigationPolicy, AcceptsTheDevServerOriginOnlyWhenGiven)
{
    const QUrl devServer("http://localhost:5173");
    EXPECT_TRUE(isAppNavigation(QUrl("http://localhost:5173/"), devServer));
    EXPECT_TRUE(isAppNavigation(QUrl("http://localhost:5173/manage/data"), devServer));
    EXPECT_TRUE(isAppNavigation(QUrl("corvane://app/"), devServer));
    // A change of port, of scheme, or of host spelling (an IP address in place of localhost) is
    // refused. The match is on the exact origin.
    for (const char *url : {"http://localhost:5174/", "https://localhost:5173/", "http://127.0.0.1:5173/", "http://evil.com/"})
        EXPECT_FALSE(isAppNavigation(QUrl(url), devServer)) << url;
}

TEST(NavigationPolicy, ExternalLinksAreMailTelephoneAndWeb)
{
    for (const char *url : {"mailto:info@brenwick.example", "tel:+441234567", "http://example.com", "https://example.com/x"})
        EXPECT_TRUE(isExternalLink(QUrl(url))) << url;
    for (const char *url : {"file:///etc/passwd", "javascript:alert(1)", "corvane://app/", "smb://server/share", "ftp://x", ""})
        EXPECT_FALSE(isExternalLink(QUrl(url))) << url;
}

} // namespace
} // namespace corvane

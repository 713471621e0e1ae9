/*
 * Tests that withContentSecurityPolicy puts the policy meta tag right after the opening head tag,
 * adding a head where there is none, and that the policy names the expected directives.
 */
#include "shell/ContentSecurityPolicy.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The exact tag every expected page holds, built from kContentSecurityPolicy so the cases follow
// any change to the policy.
const QByteArray kMeta = QByteArray("<meta http-equiv=\"Content-Security-Policy\" content=\"") + kContentSecurityPolicy + "\">";

// name becomes the generated test's name; page is the input and expected the exact output.
struct CspCase {
    const char *name;
    QByteArray page;
    QByteArray expected;
};

// Printed by its name, so the test names ctest shows stay the same from build to build.
void PrintTo(const CspCase &c, std::ostream *out) { *out << c.name; }

class WithContentSecurityPolicy : public testing::TestWithParam<CspCase> {};

TEST_P(WithContentSecurityPolicy, PutsThePolicyFirstInHead)
{
    EXPECT_EQ(withContentSecurityPolicy(GetParam().page).toStdString(), GetParam().expected.toStdString());
}

// The head tag is found regardless of case and attributes, and "<header>" is not taken for it.
// With no head, a head holding only the tag goes right after the html tag, or at the very start
// when there is none, even for an empty page.
INSTANTIATE_TEST_SUITE_P(
    Pages, WithContentSecurityPolicy,
    testing::Values(
        CspCase{"ViteIndex", "<!doctype html>\n<html lang=\"en\">\n  <head>\n    <meta charset=\"UTF-8\" />\n",
                "<!doctype html>\n<html lang=\"en\">\n  <head>" + kMeta + "\n    <meta charset=\"UTF-8\" />\n"},
        CspCase{"HeadWithAttributesAndCase", "<HTML><HEAD data-x=\"1\"><title>t</title></HEAD></HTML>",
                "<HTML><HEAD data-x=\"1\">" + kMeta + "<title>t</title></HEAD></HTML>"},
        CspCase{"HeaderIsNotHead", "<html><head><title>t</title></head><body><header>h</header></body></html>",
                "<html><head>" + kMeta + "<title>t</title></head><body><header>h</header></body></html>"},
        CspCase{"NoHeadGetsOne", "<!DOCTYPE html><html lang=\"en\"><body>x</body></html>",
                "<!DOCTYPE html><html lang=\"en\"><head>" + kMeta + "</head><body>x</body></html>"},
        CspCase{"BareFragment", "<p>x</p>", "<head>" + kMeta + "</head><p>x</p>"},
        CspCase{"Empty", "", "<head>" + kMeta + "</head>"}),
    [](const testing::TestParamInfo<CspCase> &info) { return std::string(info.param.name); });

TEST(ContentSecurityPolicy, AllowsOnlyOurOwnOrigin)
{
    const QByteArray policy(kContentSecurityPolicy);
    // Each directive is checked as a substring, so their order in the policy is free; the
    // semicolon after script-src 'self' means no further source may follow in that directive.
    for (const char *directive : {"default-src 'self'", "script-src 'self';", "style-src 'self' 'unsafe-inline'",
                                  "img-src 'self' data: blob:", "font-src 'self'", "connect-src 'self'", "object-src 'none'",
                                  "base-uri 'none'", "form-action 'none'"})
        EXPECT_TRUE(policy.contains(directive)) << directive;
    // No directive may let scripts use eval.
    EXPECT_FALSE(policy.contains("unsafe-eval"));
}

} // namespace
} // namespace corvane

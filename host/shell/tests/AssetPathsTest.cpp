/*
 * Checks resolveAssetPath against a fixed set of embedded paths, one parameterised case per
 * request, and mimeTypeForAsset against a table of paths and their expected types.
 */
#include "shell/AssetPaths.h"

#include <QSet>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// The only paths the predicate reports as present, so every fallback case below works without any
// real files.
const QSet<QString> kEmbedded = {"/index.html", "/splash.html", "/velmora.html", "/manage/config.html", "/manage/data.html",
                                 "/_app/index-abc.js", "/_app/index-abc.css", "/fonts/Manrope-VariableFont_wght.woff2",
                                 "/logo.png", "/favicon.ico"};

// requested is the path the page asks for; served is the embedded path resolveAssetPath must
// return for it.
struct PathCase {
    const char *requested;
    const char *served;
};

// Printed by its name, so the test names ctest shows stay the same from build to build.
void PrintTo(const PathCase &c, std::ostream *out) { *out << '"' << c.requested << '"'; }

class ResolveAssetPath : public testing::TestWithParam<PathCase> {};

TEST_P(ResolveAssetPath, ServesTheRightFile)
{
    // The predicate is how resolveAssetPath learns whether an embedded path exists; here that is
    // membership in kEmbedded.
    const QString served = resolveAssetPath(GetParam().requested, [](const QString &path) { return kEmbedded.contains(path); });
    EXPECT_EQ(served.toStdString(), GetParam().served) << GetParam().requested;
}

// Traced: "/velmora" is absent but "/velmora.html" exists, so the page is served. "/manage" has no
// "/manage.html", so it falls back to "/index.html". Dot segments, doubled slashes, backslashes
// and a missing leading slash all give "/index.html", even when the file they name, such as
// "/splash.html", exists.
INSTANTIATE_TEST_SUITE_P(
    Table, ResolveAssetPath,
    testing::Values(PathCase{"/", "/index.html"}, PathCase{"", "/index.html"}, PathCase{"/index.html", "/index.html"},
                    PathCase{"/splash.html", "/splash.html"}, PathCase{"/_app/index-abc.js", "/_app/index-abc.js"},
                    PathCase{"/fonts/Manrope-VariableFont_wght.woff2", "/fonts/Manrope-VariableFont_wght.woff2"},
                    // Pages without extension.
                    PathCase{"/velmora", "/velmora.html"}, PathCase{"/manage/config", "/manage/config.html"},
                    PathCase{"/manage/config/", "/manage/config.html"},
                    // Client routes and unknown files fall back to the app.
                    PathCase{"/manage/data/LOG_0001.TXT", "/index.html"}, PathCase{"/manage/update", "/index.html"},
                    PathCase{"/missing.js", "/index.html"}, PathCase{"/manage", "/index.html"},
                    // Nothing outside the asset root, nothing odd.
                    PathCase{"/../secret.html", "/index.html"}, PathCase{"/_app/../splash.html", "/index.html"},
                    PathCase{"/./splash.html", "/index.html"}, PathCase{"//splash.html", "/index.html"},
                    PathCase{"/manage\\config", "/index.html"}, PathCase{"splash.html", "/index.html"}));

TEST(MimeTypeForAsset, FollowsTheExtension)
{
    // Extensions match regardless of case ("/LOGO.PNG" is image/png). A dot in a folder name
    // ("/dir.d/file") is not an extension. Only the text types carry charset=utf-8.
    const QList<std::pair<QString, QByteArray>> cases = {
        {"/index.html", "text/html;charset=utf-8"}, {"/_app/a.js", "text/javascript;charset=utf-8"},
        {"/_app/a.css", "text/css;charset=utf-8"},  {"/fonts/a.woff2", "font/woff2"},
        {"/fonts/a.ttf", "font/ttf"},               {"/logo.png", "image/png"},
        {"/favicon.ico", "image/x-icon"},           {"/icon.svg", "image/svg+xml"},
        {"/data.json", "application/json"},         {"/LOGO.PNG", "image/png"},
        {"/blob", "application/octet-stream"},      {"/a.unknown", "application/octet-stream"},
        {"/dir.d/file", "application/octet-stream"},
    };
    for (const auto &[path, type] : cases)
        EXPECT_EQ(mimeTypeForAsset(path), type) << path.toStdString();
}

} // namespace
} // namespace corvane

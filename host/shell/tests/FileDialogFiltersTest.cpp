/*
 * Checks that file dialog name filters are built from the JSON a page sends, in the form "Name
 * (*.ext ...)". Anything malformed, or anything that could change the filter text, must be
 * refused.
 */
#include "shell/FileDialogFilters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace corvane {
namespace {

Result<QStringList> filtersFrom(const char *json)
{
    // The snippet is wrapped in an array so that scalars such as null or a bare string can be
    // parsed too. QJsonDocument only takes an object or an array at the top.
    return fileDialogNameFilters(QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0));
}

TEST(FileDialogFilters, BuildsNameFilters)
{
    EXPECT_EQ(filtersFrom(R"([{"name":"Firmware Files","extensions":["bin"]}])").value(), QStringList{"Firmware Files (*.bin)"});
    EXPECT_EQ(filtersFrom(R"([{"name":"Logs","extensions":["csv","txt"]},{"name":"All","extensions":["*"]}])").value(),
              (QStringList{"Logs (*.csv *.txt)", "All (*)"}));
    EXPECT_EQ(filtersFrom("null").value(), QStringList{});
    EXPECT_EQ(filtersFrom("[]").value(), QStringList{});
}

TEST(FileDialogFilters, RefusesWhatWouldChangeTheFilterText)
{
    // The refused cases are: a bare string; ";;", which separates filters; parentheses in a name;
    // a path in an extension; no extensions; an empty name; and an extension that is not text.
    for (const char *json : {R"("bin")", R"([{"name":"F","extensions":["b;;in"]}])", R"j([{"name":"F (x)","extensions":["bin"]}])j",
                             R"([{"name":"F","extensions":["../bin"]}])", R"([{"name":"F","extensions":[]}])",
                             R"([{"name":"","extensions":["bin"]}])", R"([{"name":"F","extensions":[1]}])"})
        EXPECT_FALSE(filtersFrom(json).ok()) << json;
}

} // namespace
} // namespace corvane

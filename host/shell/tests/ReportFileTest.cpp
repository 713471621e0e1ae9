/*
 * Checks two helpers for saved reports: the page size chosen from a locale, and the file name made
 * from a requested name.
 */
#include "shell/ReportFile.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ReportPageSize, LetterWhereTheLocaleUsesItElseA4)
{
    // Locales in the Letter list get Letter. All others get A4, including the C locale.
    const struct {
        const char *locale;
        QPageSize::PageSizeId expected;
    } cases[] = {
        {"en_US", QPageSize::Letter}, {"es_US", QPageSize::Letter}, {"en_CA", QPageSize::Letter},
        {"fr_CA", QPageSize::Letter}, {"es_MX", QPageSize::Letter}, {"en_GB", QPageSize::A4},
        {"de_DE", QPageSize::A4},     {"en_AU", QPageSize::A4},     {"C", QPageSize::A4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportPageSize(QLocale(QString::fromLatin1(c.locale))), c.expected) << c.locale;
}

TEST(ReportFileName, KeepsTheNameAsFarAsFileSystemsTakeIt)
{
    // In these cases, separators and characters that file systems reject become underscores;
    // leading dots are dropped, as are trailing dots and spaces; a name left empty becomes report;
    // and .pdf is added unless the name already ends in it, in any case. For example,
    // "../../etc/passwd" becomes ".._.._etc_passwd", then loses its leading dots and gets ".pdf".
    const struct {
        const char *requested;
        const char *expected;
    } cases[] = {
        {"1765800000000.csv.pdf", "1765800000000.csv.pdf"},
        {"flight 3", "flight 3.pdf"},
        {"Report.PDF", "Report.PDF"},
        {"../../etc/passwd", "_.._etc_passwd.pdf"},
        {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.pdf"},
        {"tab\there", "tab_here.pdf"},
        {".hidden", "hidden.pdf"},
        {"trailing. . ", "trailing.pdf"},
        {"", "report.pdf"},
        {" . ", "report.pdf"},
        {"Höhe 12 m", "Höhe 12 m.pdf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reportFileName(QString::fromUtf8(c.requested)), QString::fromUtf8(c.expected)) << c.requested;
}

} // namespace
} // namespace corvane

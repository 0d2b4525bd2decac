#include "model/FragLimit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using namespace korvelin;

namespace {

struct FragLimitCase {
    std::string typed;
    std::string stored;
};

void PrintTo(const FragLimitCase& c, std::ostream* out)
{
    *out << '"' << c.typed << "\" -> \"" << c.stored << '"';
}

class FragLimitRule : public ::testing::TestWithParam<FragLimitCase> {};

TEST_P(FragLimitRule, StoresTheNumberReadFromTheStart)
{
    EXPECT_EQ(fragLimitNumber(GetParam().typed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FragLimitRule,
    ::testing::Values(
        // The everyday forms.
        FragLimitCase{"25", "25"}, FragLimitCase{"", "0"}, FragLimitCase{"frags", "0"},
        FragLimitCase{"25 frags", "25"}, FragLimitCase{" 3 0 ", "30"}, FragLimitCase{"007", "7"},
        FragLimitCase{"-5", "-5"}, FragLimitCase{"+5", "5"}, FragLimitCase{"1,5", "1"},
        FragLimitCase{"2.50", "2.5"}, FragLimitCase{" 20 ", "20"},
        // Spaces, tabs and line feeds go wherever they stand; a CR stops the reading.
        FragLimitCase{"\t1\n2 ", "12"}, FragLimitCase{"- 5", "-5"}, FragLimitCase{"1\r2", "1"},
        // Signs and points.
        FragLimitCase{"-0", "0"}, FragLimitCase{"-0.0", "0"}, FragLimitCase{".5", "0.5"},
        FragLimitCase{"-.5", "-0.5"}, FragLimitCase{"5.", "5"}, FragLimitCase{".", "0"},
        FragLimitCase{"-", "0"}, FragLimitCase{"--5", "0"}, FragLimitCase{"+-5", "0"},
        FragLimitCase{"1.2.3", "1.2"}, FragLimitCase{"0x10", "0"},
        // Exponents: E or D in either case, read only when digits follow.
        FragLimitCase{"1e2", "100"}, FragLimitCase{"1E2", "100"}, FragLimitCase{"1d2", "100"},
        FragLimitCase{"1D+2", "100"}, FragLimitCase{"25e-1", "2.5"}, FragLimitCase{"1.5E1", "15"},
        FragLimitCase{"25e", "25"}, FragLimitCase{"25e+", "25"}, FragLimitCase{"25efrags", "25"},
        FragLimitCase{"1e00000000000000000000002", "100"},
        // Whole numbers print as digits, never with an exponent.
        FragLimitCase{"1e20", "100000000000000000000"},
        // Beyond 15 significant digits: the shortest text that reads back as the same double.
        FragLimitCase{"0.30000000000000004", "0.30000000000000004"},
        FragLimitCase{"123456789012345678", "123456789012345680"},
        FragLimitCase{std::string(400, '0') + "1", "1"},
        // Outside the range of a double.
        FragLimitCase{"1e400", "0"}, FragLimitCase{"-1e400", "0"}, FragLimitCase{"1e-400", "0"},
        FragLimitCase{"1" + std::string(400, '0'), "0"}));

// Restores the C library's number locale when a test ends.
class NumberLocale {
public:
    NumberLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr)) {}
    ~NumberLocale() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }

    // Switches to a locale whose decimal separator is a comma, if the system has one.
    bool useCommaLocale()
    {
        for (const char* name : {"pl_PL.UTF-8", "pl_PL.utf8", "pl_PL", "de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr
                && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return true;
        }
        return false;
    }

private:
    std::string m_saved;
};

TEST(FragLimitRuleLocale, CommaLocaleChangesNothing)
{
    NumberLocale locale;
    if (!locale.useCommaLocale())
        GTEST_SKIP() << "no Polish or German locale installed; the comma-locale row is not run";
    EXPECT_EQ(fragLimitNumber("2.50"), "2.5");
    EXPECT_EQ(fragLimitNumber("1,5"), "1");
    EXPECT_EQ(fragLimitNumber("-.25e1"), "-2.5");
}

} // namespace

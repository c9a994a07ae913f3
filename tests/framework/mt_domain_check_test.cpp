#include "framework/mt_domain_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/mt_domain_config.h"
#include "framework/params.h"

namespace {

typedef std::map<std::string, std::string> Properties;

const std::string prefix = "top.board: ";

std::string pointer(size_t column)
{
    return "    " + std::string(column, ' ') + "^--- HERE\n";
}

std::string read(const Properties& properties, ke::MTDomainConfig& config, const ke::Params& params = ke::Params())
{
    return ke::readMTDomainConfig(properties, params, prefix, config);
}

TEST(MTDomainCheck, EmptyPropertiesReadAsNothing)
{
    ke::MTDomainConfig config;
    config.error = true;
    EXPECT_EQ(read({{"mtdomains", ""}, {"mtdomains_tool_config", ""}}, config), "");
    EXPECT_FALSE(config.error);
    EXPECT_EQ(config.toolConfiguration, "");
    EXPECT_EQ(config.substitutedToolConfiguration, "");
    EXPECT_TRUE(config.tools.empty());

    ke::MTDomainConfig absent;
    EXPECT_EQ(read({}, absent), "");
    EXPECT_FALSE(absent.error);
}

TEST(MTDomainCheck, ToolsAreReadAfterSubstitutionWithTheirPositions)
{
    ke::Params params;
    params["threads"] = "4";
    ke::MTDomainConfig config;
    EXPECT_EQ(read({{"mtdomains_tool_config", "split(${threads}, fast), tool(no_wrap)"}}, config, params), "");
    EXPECT_FALSE(config.error);
    EXPECT_EQ(config.toolConfiguration, "split(${threads}, fast), tool(no_wrap)");
    EXPECT_EQ(config.substitutedToolConfiguration, "split(4, fast), tool(no_wrap)");
    ASSERT_EQ(config.tools.size(), 2u);
    EXPECT_EQ(config.tools[0].name, "split");
    EXPECT_EQ(config.tools[0].position, 0u);
    ASSERT_EQ(config.tools[0].arguments.size(), 2u);
    EXPECT_EQ(config.tools[0].arguments[0].text, "4");
    EXPECT_EQ(config.tools[0].arguments[0].position, 6u);
    EXPECT_EQ(config.tools[0].arguments[1].text, "fast");
    EXPECT_EQ(config.tools[0].arguments[1].position, 9u);
    EXPECT_EQ(config.tools[1].name, "tool");
    EXPECT_EQ(config.tools[1].position, 16u);
    ASSERT_EQ(config.tools[1].arguments.size(), 1u);
    EXPECT_EQ(config.tools[1].arguments[0].text, "no_wrap");
}

TEST(MTDomainCheck, SubstitutionErrorsPointAtEachParameterName)
{
    ke::MTDomainConfig one;
    EXPECT_EQ(read({{"mtdomains_tool_config", "tool($nosuch)"}}, one),
              prefix + "Couldn't substitute parameters into mtdomains_tool_config:-\n" + "    tool($nosuch)\n" +
                  pointer(6));
    EXPECT_TRUE(one.error);
    // The text still parses (the reference stays in place), so the tool is read.
    ASSERT_EQ(one.tools.size(), 1u);
    EXPECT_EQ(one.tools[0].arguments[0].text, "$nosuch");

    ke::MTDomainConfig two;
    EXPECT_EQ(read({{"mtdomains_tool_config", "a($x, ${y})"}}, two),
              prefix + "Couldn't substitute parameters into mtdomains_tool_config:-\n" + "    a($x, ${y})\n" +
                  pointer(3) + pointer(8));
}

TEST(MTDomainCheck, ParseFailureQuotesTheTextAndItsSubstitutedForm)
{
    ke::MTDomainConfig plain;
    EXPECT_EQ(read({{"mtdomains_tool_config", "tool"}}, plain),
              prefix + "Couldn't parse the mtdomains_tools_config property:-\n" + "    tool\n" +
                  "Expected to find '(' : tool\n" + std::string(27, ' ') + "^--- HERE\n");
    EXPECT_TRUE(plain.error);

    ke::Params params;
    params["n"] = "x";
    ke::MTDomainConfig substituted;
    EXPECT_EQ(read({{"mtdomains_tool_config", "tool($n"}}, substituted, params),
              prefix + "Couldn't parse the mtdomains_tools_config property:-\n" + "    tool($n\n" +
                  "which after substituting parameters is:-\n" + "    tool(x\n" + "Expected ')': tool(x\n" +
                  std::string(20, ' ') + "^--- HERE\n");
}

TEST(MTDomainCheck, DomainNameErrorsPointIntoTheWholeProperty)
{
    ke::MTDomainConfig config;
    // "d$zz" starts at 8; the reference's name at 2 within it.
    EXPECT_EQ(read({{"mtdomains", "dom(a), d$zz(b), e${q}(c)"}}, config),
              prefix + "Substituting parameters into domain names in the mtdomain property failed:-\n" +
                  "    dom(a), d$zz(b), e${q}(c)\n" + pointer(10) + pointer(20));
    EXPECT_TRUE(config.error);

    ke::MTDomainConfig unparsable;
    EXPECT_EQ(read({{"mtdomains", "dom"}}, unparsable),
              prefix + "Having difficulty parsing the mtdomains property:-\n" + "    dom\n" +
                  "Expected to find '(' : dom\n" + std::string(26, ' ') + "^--- HERE\n" + "\n");
    EXPECT_TRUE(unparsable.error);
}

TEST(MTDomainCheck, ProblemsOfBothPropertiesMakeOneReport)
{
    ke::MTDomainConfig config;
    EXPECT_EQ(read({{"mtdomains_tool_config", "t($a)"}, {"mtdomains", "d$b(x)"}}, config),
              prefix + "Couldn't substitute parameters into mtdomains_tool_config:-\n" + "    t($a)\n" + pointer(3) +
                  "Substituting parameters into domain names in the mtdomain property failed:-\n" + "    d$b(x)\n" +
                  pointer(2));
    EXPECT_TRUE(config.error);
}

} // namespace

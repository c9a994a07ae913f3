#include "framework/mt_domain_check.h"

#include <sstream>
#include <vector>

#include "framework/mt_domain_config.h"
#include "framework/params.h"
#include "framework/text/call_expression.h"

namespace ke {

namespace {

const char* const indent = "    ";

// A pointer line under the echoed text, which stands indented by four blanks.
void pointAt(std::string& report, size_t column)
{
    report += indent;
    report.append(column, ' ');
    report += "^--- HERE\n";
}

void echo(std::string& report, const std::string& text)
{
    report += indent;
    report += text;
    report += '\n';
}

bool readToolConfig(const std::string& written, const Params& parameters, std::string& report,
                    MTDomainConfig& config)
{
    bool error = false;
    config.toolConfiguration = written;
    std::vector<Params::SubstitutionError> substitutionErrors;
    config.substitutedToolConfiguration = parameters.substituteParameters(written, substitutionErrors);
    const std::string& substituted = config.substitutedToolConfiguration;
    if (!substitutionErrors.empty()) {
        report += "Couldn't substitute parameters into mtdomains_tool_config:-\n";
        echo(report, written);
        for (const Params::SubstitutionError& e : substitutionErrors)
            pointAt(report, e.position);
        error = true;
    }

    std::vector<CallExpression> tools;
    std::ostringstream diagnostics;
    if (!parseCallExpression(substituted, tools, &diagnostics).ok) {
        error = true;
        report += "Couldn't parse the mtdomains_tools_config property:-\n";
        echo(report, written);
        if (substituted != written) {
            report += "which after substituting parameters is:-\n";
            echo(report, substituted);
        }
        report += diagnostics.str();
    }
    // What was read before a parse failure is kept as well.
    for (const CallExpression& expression : tools) {
        MTDomainConfig::Tool tool;
        tool.name = expression.name.text;
        tool.position = expression.name.begin;
        for (const TextSpan& arg : expression.args) {
            MTDomainConfig::Argument argument;
            argument.text = arg.text;
            argument.position = arg.begin;
            tool.arguments.push_back(argument);
        }
        config.tools.push_back(tool);
    }
    return error;
}

bool readDomains(const std::string& written, const Params& parameters, std::string& report)
{
    std::vector<CallExpression> domains;
    std::ostringstream diagnostics;
    if (!parseCallExpression(written, domains, &diagnostics).ok) {
        report += "Having difficulty parsing the mtdomains property:-\n";
        echo(report, written);
        report += diagnostics.str();
        report += '\n';
        return true;
    }
    bool error = false;
    for (const CallExpression& domain : domains) {
        // The expanded name is not used yet; only its problems are.
        std::vector<Params::SubstitutionError> substitutionErrors;
        parameters.substituteParameters(domain.name.text, substitutionErrors);
        for (const Params::SubstitutionError& e : substitutionErrors) {
            if (!error) {
                report += "Substituting parameters into domain names in the mtdomain property failed:-\n";
                echo(report, written);
                error = true;
            }
            pointAt(report, domain.name.begin + e.position);
        }
    }
    return error;
}

} // namespace

std::string readMTDomainConfig(const std::map<std::string, std::string>& properties, const Params& parameters,
                               const std::string& reportPrefix, MTDomainConfig& config)
{
    config.error = false;
    std::string report = reportPrefix;
    bool error = false;

    const auto toolConfig = properties.find("mtdomains_tool_config");
    if (toolConfig != properties.end())
        error = readToolConfig(toolConfig->second, parameters, report, config) || error;

    const auto domains = properties.find("mtdomains");
    if (domains != properties.end())
        error = readDomains(domains->second, parameters, report) || error;

    config.error = error;
    return error ? report : std::string();
}

} // namespace ke

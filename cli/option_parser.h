// A command-line parser that follows getopt_long's rules, written once for
// any character type: char for Linux's byte arguments, wchar_t for the UTF-16
// arguments that wmain receives on Windows.
//
// The rules: options and operands may come in any order (operands keep
// theirs); "--" ends the options; "-" alone is an operand; short options
// cluster ("-qf", "-j4", "-qj 4"); a long option may be abbreviated to any
// prefix that names one option only, and takes its argument as "--jobs=4"
// or as the next argument ("--jobs 4"). Parsing stops at the first error,
// keeping the options read before it, so that a caller can act on an earlier
// --help as getopt's callers do.
#ifndef TEXTFILECHECK_CLI_OPTION_PARSER_H
#define TEXTFILECHECK_CLI_OPTION_PARSER_H

#include <cstddef>
#include <string>
#include <vector>

namespace textfilecheck_cli {

// One option the program knows. Names are ASCII; longName is without "--".
struct OptionDefinition {
    int id;
    char shortName;  // 0: no short form
    const char* longName;
    bool takesArgument;
};

enum class ParseError {
    NONE,
    UNRECOGNIZED_LONG,       // "unrecognized option '--x'"
    AMBIGUOUS_LONG,          // "option '--f' is ambiguous; possibilities: '--force' '--format'"
    LONG_TAKES_NO_ARGUMENT,  // "option '--help' doesn't allow an argument"
    LONG_NEEDS_ARGUMENT,     // "option '--jobs' requires an argument"
    INVALID_SHORT,           // "invalid option -- 'x'"
    SHORT_NEEDS_ARGUMENT,    // "option requires an argument -- 'j'"
};

template <typename Char>
struct ParsedOption {
    int id;
    std::basic_string<Char> argument;
};

template <typename Char>
struct ParsedArguments {
    std::vector<ParsedOption<Char>> options;  // in the order given
    std::vector<std::basic_string<Char>> operands;
    ParseError error = ParseError::NONE;
    // What getopt's message quotes: "--x=3", "--jobs", or the one letter.
    std::basic_string<Char> errorSubject;
    // For AMBIGUOUS_LONG: the options the abbreviation could mean.
    std::vector<const OptionDefinition*> candidates;
};

namespace option_parser_detail {

template <typename Char>
std::basic_string<Char> Widen(const char* ascii) {
    std::basic_string<Char> result;
    for (; *ascii != '\0'; ++ascii) result.push_back(static_cast<Char>(*ascii));
    return result;
}

// True when name (up to its end) is a prefix of the ASCII longName.
template <typename Char>
bool IsPrefixOf(const std::basic_string<Char>& name, const char* longName) {
    std::size_t i = 0;
    for (; i < name.size(); ++i) {
        if (longName[i] == '\0' || static_cast<Char>(longName[i]) != name[i]) return false;
    }
    return true;
}

// Finds the long option that name (without "--" and "=...") names: an exact
// match, or the one option it abbreviates. Options that share id, short name
// and argument rule are one option under two names, never ambiguous.
template <typename Char>
const OptionDefinition* FindLong(const std::vector<OptionDefinition>& definitions, const std::basic_string<Char>& name,
                                 ParsedArguments<Char>& result) {
    for (const OptionDefinition& definition : definitions) {
        if (definition.longName != nullptr && IsPrefixOf(name, definition.longName) &&
            definition.longName[name.size()] == '\0')
            return &definition;
    }
    const OptionDefinition* found = nullptr;
    bool ambiguous = false;
    for (const OptionDefinition& definition : definitions) {
        if (definition.longName == nullptr || !IsPrefixOf(name, definition.longName)) continue;
        result.candidates.push_back(&definition);
        if (found == nullptr) {
            found = &definition;
        } else if (found->id != definition.id || found->takesArgument != definition.takesArgument) {
            ambiguous = true;
        }
    }
    if (ambiguous) return nullptr;
    result.candidates.clear();
    return found;
}

// Sets result's error to error about subject; returns false, for the
// parsers below to return.
template <typename Char>
bool Fail(ParsedArguments<Char>& result, ParseError error, const std::basic_string<Char>& subject) {
    result.error = error;
    result.errorSubject = subject;
    return false;
}

// One long option, argument ("--name" or "--name=value"), and its value
// from arguments[next] where it takes one there; false on an error.
template <typename Char>
bool ParseLong(const std::vector<OptionDefinition>& definitions, const std::vector<std::basic_string<Char>>& arguments,
               const std::basic_string<Char>& argument, std::size_t& next, ParsedArguments<Char>& result) {
    using String = std::basic_string<Char>;
    const std::size_t equalsAt = argument.find(static_cast<Char>('='), 2);
    const String name = argument.substr(2, equalsAt == String::npos ? String::npos : equalsAt - 2);
    const OptionDefinition* definition = FindLong(definitions, name, result);
    if (definition == nullptr)
        return Fail(result, result.candidates.empty() ? ParseError::UNRECOGNIZED_LONG : ParseError::AMBIGUOUS_LONG,
                    argument);
    const String shown = Widen<Char>("--") + Widen<Char>(definition->longName);
    ParsedOption<Char> option{definition->id, String()};
    if (equalsAt != String::npos) {
        if (!definition->takesArgument) return Fail(result, ParseError::LONG_TAKES_NO_ARGUMENT, shown);
        option.argument = argument.substr(equalsAt + 1);
    } else if (definition->takesArgument) {
        if (next == arguments.size()) return Fail(result, ParseError::LONG_NEEDS_ARGUMENT, shown);
        option.argument = arguments[next++];
    }
    result.options.push_back(option);
    return true;
}

// A cluster of short options ("-qf"); one that takes an argument takes the
// rest of the cluster, or else arguments[next]. False on an error.
template <typename Char>
bool ParseShortCluster(const std::vector<OptionDefinition>& definitions,
                       const std::vector<std::basic_string<Char>>& arguments, const std::basic_string<Char>& argument,
                       std::size_t& next, ParsedArguments<Char>& result) {
    using String = std::basic_string<Char>;
    for (std::size_t at = 1; at < argument.size(); ++at) {
        const OptionDefinition* definition = nullptr;
        for (const OptionDefinition& candidate : definitions) {
            if (candidate.shortName != 0 && static_cast<Char>(candidate.shortName) == argument[at]) {
                definition = &candidate;
                break;
            }
        }
        if (definition == nullptr) return Fail(result, ParseError::INVALID_SHORT, String(1, argument[at]));
        ParsedOption<Char> option{definition->id, String()};
        if (definition->takesArgument) {
            if (at + 1 < argument.size()) option.argument = argument.substr(at + 1);
            else if (next < arguments.size()) option.argument = arguments[next++];
            else return Fail(result, ParseError::SHORT_NEEDS_ARGUMENT, String(1, argument[at]));
            result.options.push_back(option);
            return true;
        }
        result.options.push_back(option);
    }
    return true;
}

}  // namespace option_parser_detail

// Parses the arguments (without the program name).
template <typename Char>
ParsedArguments<Char> ParseArguments(const std::vector<OptionDefinition>& definitions,
                                     const std::vector<std::basic_string<Char>>& arguments) {
    using String = std::basic_string<Char>;
    ParsedArguments<Char> result;
    const Char dash = static_cast<Char>('-');
    std::size_t next = 0;
    while (next < arguments.size()) {
        const String& argument = arguments[next++];
        if (argument.size() < 2 || argument[0] != dash) {
            result.operands.push_back(argument);  // includes "-", standard input or output
            continue;
        }
        if (argument == option_parser_detail::Widen<Char>("--")) {
            result.operands.insert(result.operands.end(), arguments.begin() + static_cast<std::ptrdiff_t>(next),
                                   arguments.end());
            break;
        }
        const bool parsed =
            argument[1] == dash
                ? option_parser_detail::ParseLong(definitions, arguments, argument, next, result)
                : option_parser_detail::ParseShortCluster(definitions, arguments, argument, next, result);
        if (!parsed) return result;
    }
    return result;
}

// getopt's message for a parse error, without the program prefix; display
// turns an argument into bytes for the console.
template <typename Char, typename Display>
std::string DescribeParseError(const ParsedArguments<Char>& parsed, Display display) {
    const std::string subject = display(parsed.errorSubject);
    switch (parsed.error) {
    case ParseError::NONE: return std::string();
    case ParseError::UNRECOGNIZED_LONG: return "unrecognized option '" + subject + "'";
    case ParseError::AMBIGUOUS_LONG: {
        std::string text = "option '" + subject + "' is ambiguous; possibilities:";
        for (const OptionDefinition* definition : parsed.candidates)
            text += std::string(" '--") + definition->longName + "'";
        return text;
    }
    case ParseError::LONG_TAKES_NO_ARGUMENT: return "option '" + subject + "' doesn't allow an argument";
    case ParseError::LONG_NEEDS_ARGUMENT: return "option '" + subject + "' requires an argument";
    case ParseError::INVALID_SHORT: return "invalid option -- '" + subject + "'";
    case ParseError::SHORT_NEEDS_ARGUMENT: return "option requires an argument -- '" + subject + "'";
    }
    return std::string();
}

}  // namespace textfilecheck_cli

#endif

// Build-time generator: reads the string groups, the string items and the
// alert rows from their text files and writes the C++ tables that the engine
// links (see resources/README.md for the format). Any fault in the data stops
// the build with the file and line that holds it.
//
//   resource_generator OUTPUT GROUPS ALERTS STRINGS...

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kAlertTextGroup = 9;
constexpr int kHelpLocationGroup = 21;

struct Group {
    long first;
    long last;
};

struct Item {
    std::u16string text;
    std::string where;
};

struct Alert {
    long code, kind, help, title, message;
    std::string where;
};

int faults = 0;

void fault(const std::string& where, const std::string& what) {
    std::cerr << where << ": error: " << what << '\n';
    ++faults;
}

std::string location(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

// Drops a trailing comment and surrounding blanks.
std::string stripComment(const std::string& line) {
    std::string kept = line.substr(0, line.find('#'));
    const auto end = kept.find_last_not_of(" \t\r");
    return end == std::string::npos ? std::string() : kept.substr(0, end + 1);
}

std::optional<long> readNumber(std::istringstream& in) {
    long value = 0;
    if (in >> value) {
        return value;
    }
    return std::nullopt;
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. Empty on bad input.
std::optional<char32_t> decodeUtf8(const std::string& text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        c = lead & 0x07;
    } else {
        return std::nullopt;
    }
    if (pos + extra >= text.size()) {
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += extra + 1;
    return c;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a double-quoted text starting at `pos` (the opening quote).
std::optional<std::u16string> readQuoted(const std::string& line, std::size_t pos, std::size_t& end,
                                         const std::string& where) {
    std::u16string text;
    ++pos;
    while (pos < line.size() && line[pos] != '"') {
        if (line[pos] != '\\') {
            const auto c = decodeUtf8(line, pos);
            if (!c) {
                fault(where, "text is not valid UTF-8");
                return std::nullopt;
            }
            appendUtf16(text, *c);
            continue;
        }
        if (pos + 1 >= line.size()) {
            // A backslash last on the line escapes nothing, and no quote follows.
            fault(where, "text has no closing quote");
            return std::nullopt;
        }
        const char escape = line[pos + 1];
        pos += 2;
        switch (escape) {
            case 'n':
                text.push_back(u'\n');
                break;
            case 'r':
                text.push_back(u'\r');
                break;
            case 't':
                text.push_back(u'\t');
                break;
            case '\\':
                text.push_back(u'\\');
                break;
            case '"':
                text.push_back(u'"');
                break;
            case 'u': {
                char32_t c = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = pos < line.size() ? hexValue(line[pos]) : -1;
                    if (digit < 0) {
                        fault(where, "\\u needs four hexadecimal digits");
                        return std::nullopt;
                    }
                    c = c * 16 + static_cast<char32_t>(digit);
                    ++pos;
                }
                text.push_back(static_cast<char16_t>(c));
                break;
            }
            default:
                fault(where, std::string("unknown escape \\") + escape);
                return std::nullopt;
        }
    }
    if (pos >= line.size()) {
        fault(where, "text has no closing quote");
        return std::nullopt;
    }
    end = pos + 1;
    return text;
}

bool readLines(const std::string& file, std::vector<std::string>& lines) {
    std::ifstream in(file);
    if (!in) {
        fault(file, "cannot be read");
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return true;
}

// Hands each line of numbers (a line with more than a comment) to `row`, with
// where it stands.
template <typename Row>
void forEachNumberRow(const std::string& file, Row row) {
    std::vector<std::string> lines;
    readLines(file, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string content = stripComment(lines[i]);
        if (content.empty())
            continue;
        std::istringstream in(content);
        row(in, location(file, static_cast<int>(i + 1)));
    }
}

std::vector<Group> readGroups(const std::string& file) {
    std::vector<Group> groups;
    forEachNumberRow(file, [&](std::istringstream& in, const std::string& where) {
        const auto index = readNumber(in);
        const auto first = readNumber(in);
        const auto last = readNumber(in);
        if (!index || !first || !last) {
            fault(where, "expected: group first last description");
            return;
        }
        if (*index != static_cast<long>(groups.size())) {
            fault(where, "groups must be numbered 0, 1, 2 ... in order");
        }
        if (*first < 0 || *last > 0xFFFF || *first > *last) {
            fault(where, "a range needs 0 <= first <= last <= 65535");
        }
        for (const Group& other : groups) {
            if (*first <= other.last && other.first <= *last) {
                fault(where, "range overlaps an earlier group");
            }
        }
        groups.push_back({*first, *last});
    });
    return groups;
}

// Items keyed by string id.
void readStrings(const std::string& file, const std::vector<Group>& groups,
                 std::map<long, Item>& items) {
    std::vector<std::string> lines;
    readLines(file, lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = location(file, static_cast<int>(i + 1));
        const auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const auto quote = line.find('"');
        const std::string head = stripComment(line.substr(0, quote));
        if (quote == std::string::npos) {
            if (!head.empty())
                fault(where, "expected: group item \"text\"");
            continue;
        }
        std::istringstream in(head);
        const auto group = readNumber(in);
        const auto index = readNumber(in);
        std::string rest;
        if (!group || !index || (in >> rest)) {
            fault(where, "expected: group item \"text\"");
            continue;
        }
        std::size_t end = 0;
        auto text = readQuoted(line, quote, end, where);
        if (!text)
            continue;
        if (!stripComment(line.substr(end)).empty()) {
            fault(where, "unexpected characters after the text");
            continue;
        }
        if (*group < 0 || *group >= static_cast<long>(groups.size())) {
            fault(where, "no such string group");
            continue;
        }
        const Group& range = groups[*group];
        if (*index < 0 || *index > range.last - range.first) {
            fault(where, "item lies outside its group's range");
            continue;
        }
        if (text->size() > 0xFFFF) {
            fault(where, "text is longer than 65535 code units");
            continue;
        }
        const long id = range.first + *index;
        const auto [at, added] = items.emplace(id, Item{std::move(*text), where});
        if (!added) {
            fault(where, "item already given at " + at->second.where);
        }
    }
}

bool hasItem(const std::map<long, Item>& items, const std::vector<Group>& groups, long group,
             long index) {
    return group < static_cast<long>(groups.size()) && index >= 0 &&
           index <= groups[group].last - groups[group].first &&
           items.count(groups[group].first + index) != 0;
}

std::vector<Alert> readAlerts(const std::string& file, const std::vector<Group>& groups,
                              const std::map<long, Item>& items) {
    std::vector<Alert> alerts;
    forEachNumberRow(file, [&](std::istringstream& in, const std::string& where) {
        const auto code = readNumber(in);
        const auto kind = readNumber(in);
        const auto help = readNumber(in);
        const auto title = readNumber(in);
        const auto message = readNumber(in);
        std::string rest;
        if (!code || !kind || !help || !title || !message || (in >> rest)) {
            fault(where, "expected: code kind help title message");
            return;
        }
        if (*code < INT32_MIN || *code > INT32_MAX)
            fault(where, "code must fit in 32 bits");
        if (*kind != 0 && *kind != 1)
            fault(where, "kind must be 0 or 1");
        if (!hasItem(items, groups, kAlertTextGroup, *title)) {
            fault(where, "title item is not in string group 9");
        }
        if (!hasItem(items, groups, kAlertTextGroup, *message)) {
            fault(where, "message item is not in string group 9");
        }
        if (*help != 0 && !hasItem(items, groups, kHelpLocationGroup, *help)) {
            fault(where, "help topic is not in string group 21");
        }
        for (const Alert& other : alerts) {
            if (other.code == *code)
                fault(where, "code already has a row at " + other.where);
        }
        alerts.push_back({*code, *kind, *help, *title, *message, where});
    });
    return alerts;
}

// A u"" literal: printable ASCII as it is, everything else escaped so that
// no escape can run into the next character.
std::string literal(const std::u16string& text) {
    std::string out = "u\"";
    char buffer[16];
    for (const char16_t unit : text) {
        if (unit == u'"' || unit == u'\\') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else if (unit < 0xA0) {
            std::snprintf(buffer, sizeof buffer, "\\%03o", static_cast<unsigned>(unit));
            out += buffer;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Surrogates cannot be named: a hex escape, ended by splitting the literal.
            std::snprintf(buffer, sizeof buffer, "\\x%04X\"u\"", static_cast<unsigned>(unit));
            out += buffer;
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
            out += buffer;
        }
    }
    return out + "\"";
}

std::string generate(const std::vector<Group>& groups, const std::map<long, Item>& items,
                     const std::vector<Alert>& alerts) {
    std::ostringstream out;
    out << "// Generated at build time from resources/ by resource_generator: do not edit.\n"
           "#include \"resources/resource_tables.h\"\n\n"
           "namespace trellion::resources {\nnamespace {\n\n"
           "constexpr StringGroupRange kGroups[] = {\n";
    for (const Group& g : groups) {
        out << "    {" << g.first << ", " << g.last << "},\n";
    }
    out << "};\n\nconstexpr StringEntry kStrings[] = {\n";
    for (const auto& [id, item] : items) {
        out << "    {" << id << ", " << item.text.size() << ", " << literal(item.text) << "},\n";
    }
    out << "};\n\nconstexpr AlertRow kAlerts[] = {\n";
    for (const Alert& a : alerts) {
        out << "    {" << a.code << ", " << a.title << ", " << a.message << ", " << a.help << ", "
            << a.kind << "},\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "std::span<const StringGroupRange> stringGroupRanges() { return kGroups; }\n"
           "std::span<const StringEntry> stringEntries() { return kStrings; }\n"
           "std::span<const AlertRow> alertRows() { return kAlerts; }\n\n"
           "}  // namespace trellion::resources\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: resource_generator OUTPUT GROUPS ALERTS STRINGS...\n";
        return 2;
    }
    const std::vector<Group> groups = readGroups(argv[2]);
    std::map<long, Item> items;
    for (int i = 4; i < argc; ++i) {
        readStrings(argv[i], groups, items);
    }
    const std::vector<Alert> alerts = readAlerts(argv[3], groups, items);
    if (faults != 0) {
        return 1;
    }
    const std::string text = generate(groups, items, alerts);
    // Rewrite only on change, so an unchanged table does not rebuild the engine.
    std::ifstream old(argv[1], std::ios::binary);
    std::ostringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text) {
        return 0;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}

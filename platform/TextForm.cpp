/*
 * Reads and writes the text spelling of a stored form tree. TTextParser lexes on demand: each
 * Next() skips blanks, counts newlines and leaves one token in token_ with its text or number, and
 * the recursive ParseObject and ParseValue read objects, properties and values from that current
 * token, calling Next() after consuming each one. The first Fail message is kept, and ParseRoot
 * reports it with the line count. The Format functions walk the same tree back to text, quoting
 * strings and wrapping scalar lists near LineWidth columns.
 */
#include "platform/TextForm.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

enum class TToken { Identifier, Integer, Float, String, Symbol, End };

bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentChar(char c)
{
    // Dots are allowed after the first character, so a dotted name such as Font.Name is a single
    // identifier token.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

// Both ParseObject and ParseValue refuse a depth above this; a property's lists start at their
// object's depth, so objects and lists share one nesting budget.
constexpr int MaxDepth = 64;

class TTextParser {
public:
    explicit TTextParser(std::string_view text) : text_(text) {}

    bool ParseRoot(TFormObject& form, std::string& error)
    {
        // The root must be one object followed by nothing but blanks; any trailing token fails as
        // 'expected the end of the text'.
        const bool ok = Next() && ParseObject(form, 0) && Expect(TToken::End, "the end of the text");
        if (!ok)
            error = "line " + std::to_string(line_) + ": " + error_;
        return ok;
    }

private:
    bool Fail(std::string message)
    {
        // Only the first message is kept, so the earliest and most specific reason survives any
        // later Fail on the way out.
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    bool IsKeyword(std::string_view word) const
    {
        return token_ == TToken::Identifier && SameFormName(tokenText_, word);
    }

    bool IsSymbol(char c) const { return token_ == TToken::Symbol && tokenText_.size() == 1 && tokenText_[0] == c; }

    bool Expect(TToken kind, const char* what)
    {
        // Expect checks the current token without consuming it; the caller reads tokenText_ and
        // then calls Next() itself.
        if (token_ != kind)
            return Fail(std::string("expected ") + what);
        return true;
    }

    bool ExpectSymbol(char c)
    {
        if (!IsSymbol(c))
            return Fail(std::string("expected '") + c + "'");
        return Next();
    }

    void SkipBlanks()
    {
        // Every byte up to and including space counts as blank, so tabs, carriage returns and
        // other control bytes also separate tokens.
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') {
            if (text_[pos_] == '\n')
                ++line_;
            ++pos_;
        }
    }

    // Reads the next token into token_ and tokenText_.
    bool Next()
    {
        SkipBlanks();
        tokenText_.clear();
        if (pos_ >= text_.size()) {
            token_ = TToken::End;
            return true;
        }
        const char c = text_[pos_];
        if (IsIdentStart(c)) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && IsIdentChar(text_[pos_]))
                ++pos_;
            token_ = TToken::Identifier;
            tokenText_ = text_.substr(start, pos_ - start);
            return true;
        }
        // A sign starts a number only when a digit or '$' follows it directly; otherwise '-' or
        // '+' becomes a one-character symbol. A '+' that follows a string is consumed by LexString
        // and never reaches this test.
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '$'
            || ((c == '-' || c == '+') && pos_ + 1 < text_.size()
                && (std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) || text_[pos_ + 1] == '$')))
            return LexNumber();
        if (c == '\'' || c == '#')
            return LexString();
        // Anything else, including ':', '=', '[' and '(', becomes a one-byte symbol; the parser
        // decides later whether it is allowed.
        token_ = TToken::Symbol;
        tokenText_ = std::string(1, c);
        ++pos_;
        return true;
    }

    bool LexNumber()
    {
        const std::size_t start = pos_;
        bool negative = false;
        if (text_[pos_] == '-' || text_[pos_] == '+')
            negative = text_[pos_++] == '-';
        if (text_[pos_] == '$') {
            const std::size_t digits = ++pos_;
            while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            std::uint64_t magnitude = 0;
            const auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, magnitude, 16);
            // An empty digit run such as a lone '$' fails, and so does a magnitude beyond 64 bits.
            if (ec != std::errc() || digits == pos_)
                return Fail("bad hexadecimal number");
            // Two's complement by hand: the magnitude of the most negative
            // number has no positive counterpart to negate.
            integer_ = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
            token_ = TToken::Integer;
            return true;
        }
        bool isFloat = false;
        // Digits, dots and an exponent with its optional sign are gathered without checking their
        // order, and from_chars then decides: '1.5e3' becomes a Float of 1500, while '1.2.3' stops
        // at the second dot and fails because end is not last.
        while (pos_ < text_.size()) {
            const char d = text_[pos_];
            if (std::isdigit(static_cast<unsigned char>(d))) {
                ++pos_;
            } else if (d == '.') {
                isFloat = true;
                ++pos_;
            } else if (d == 'e' || d == 'E') {
                isFloat = true;
                ++pos_;
                if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+'))
                    ++pos_;
            } else {
                break;
            }
        }
        // A leading '-' stays in the range because from_chars reads it, but from_chars does not
        // accept '+', so that sign is skipped: '+7' is parsed from '7'.
        const char* first = text_.data() + start + (text_[start] == '+' ? 1 : 0);
        const char* last = text_.data() + pos_;
        if (isFloat) {
            const auto [end, ec] = std::from_chars(first, last, number_);
            if (ec != std::errc() || end != last)
                return Fail("bad number '" + std::string(text_.substr(start, pos_ - start)) + "'");
            token_ = TToken::Float;
        } else {
            const auto [end, ec] = std::from_chars(first, last, integer_);
            if (ec != std::errc() || end != last)
                return Fail("bad number '" + std::string(text_.substr(start, pos_ - start)) + "'");
            token_ = TToken::Integer;
        }
        return true;
    }

    // Quoted parts and #n character codes, adjacent or joined with '+'.
    bool LexString()
    {
        std::string value;
        for (;;) {
            // Quoted parts, #n codes and '+' continuations all append to one value, so
            // 'a'#13#10'b' yields a, CR, LF, b.
            if (pos_ < text_.size() && text_[pos_] == '\'') {
                ++pos_;
                for (;;) {
                    // A quoted part may not cross a line, so a newline before the closing quote is
                    // an error.
                    if (pos_ >= text_.size() || text_[pos_] == '\n')
                        return Fail("unterminated string");
                    if (text_[pos_] == '\'') {
                        // Two quotes in a row stand for one quote character: 'it''s' yields it's.
                        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                            value += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    value += text_[pos_++];
                }
            } else if (pos_ < text_.size() && text_[pos_] == '#') {
                const std::size_t digits = ++pos_;
                while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                    ++pos_;
                std::uint32_t code = 0;
                const auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, code);
                // The code must be a run of decimal digits no higher than 0x10FFFF; an empty run
                // or an out-of-range value fails.
                if (ec != std::errc() || digits == pos_ || code > 0x10FFFF)
                    return Fail("bad character code");
                value += CharacterText(code);
            } else {
                // A '+' continues the string on the next line.
                const std::size_t save = pos_;
                const int saveLine = line_;
                SkipBlanks();
                if (pos_ < text_.size() && text_[pos_] == '+') {
                    ++pos_;
                    SkipBlanks();
                    if (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#'))
                        continue;
                    return Fail("expected a string after '+'");
                }
                // With no '+', position and line count are rewound, so the next Next() skips these
                // blanks again without counting their newlines twice.
                pos_ = save;
                line_ = saveLine;
                break;
            }
        }
        token_ = TToken::String;
        tokenText_ = std::move(value);
        return true;
    }

    bool ParseObject(TFormObject& object, int depth)
    {
        if (depth > MaxDepth)
            return Fail("components nested too deeply");
        if (!IsKeyword("object"))
            return Fail("expected 'object'");
        if (!Next() || !Expect(TToken::Identifier, "a component name"))
            return false;
        object.name = tokenText_;
        if (!Next() || !ExpectSymbol(':') || !Expect(TToken::Identifier, "a class name"))
            return false;
        object.className = tokenText_;
        if (!Next())
            return false;
        // Each property is 'name = value'. The loop stops at the first nested object or 'end', so
        // properties must come before children; a property placed after a child fails as a missing
        // 'end'.
        while (token_ == TToken::Identifier && !IsKeyword("object") && !IsKeyword("end")) {
            TFormProperty property;
            property.name = tokenText_;
            if (!Next() || !ExpectSymbol('=') || !ParseValue(property.value, depth))
                return false;
            object.properties.push_back(std::move(property));
        }
        while (IsKeyword("object")) {
            object.children.emplace_back();
            if (!ParseObject(object.children.back(), depth + 1))
                return false;
        }
        if (!IsKeyword("end"))
            return Fail("expected 'end' of " + object.name);
        return Next();
    }

    bool ParseValue(TFormValue& value, int depth)
    {
        switch (token_) {
        case TToken::Integer: value = TFormValue::Integer(integer_); return Next();
        case TToken::Float: value = TFormValue::Float(number_); return Next();
        case TToken::String: value = TFormValue::String(tokenText_); return Next();
        case TToken::Identifier:
            // The keywords are not accepted as bare identifier values, so a value missing before
            // 'end' is reported instead of the keyword being taken as the value.
            if (IsKeyword("end") || IsKeyword("object"))
                return Fail("expected a value");
            value = TFormValue::Identifier(tokenText_);
            return Next();
        case TToken::End: return Fail("expected a value");
        case TToken::Symbol: break;
        }
        if (IsSymbol('[')) {
            value = TFormValue::Set({});
            if (!Next())
                return false;
            // Members need a comma between them but none before the first: '[a, b]' and '[]' pass,
            // while '[a,]' fails on ']' as 'expected a set member'.
            while (!IsSymbol(']')) {
                if (!value.set.empty() && !ExpectSymbol(','))
                    return false;
                if (!Expect(TToken::Identifier, "a set member"))
                    return false;
                value.set.push_back(tokenText_);
                if (!Next())
                    return false;
            }
            return Next();
        }
        if (IsSymbol('(')) {
            if (depth > MaxDepth)
                return Fail("lists nested too deeply");
            value = TFormValue::List({});
            if (!Next())
                return false;
            // List items are separated only by blanks, and any value, including sets and nested
            // lists, may be an item.
            while (!IsSymbol(')')) {
                TFormValue item;
                if (!ParseValue(item, depth + 1))
                    return false;
                value.list.push_back(std::move(item));
            }
            return Next();
        }
        return Fail("unexpected '" + tokenText_ + "'");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    TToken token_ = TToken::End;
    std::string tokenText_;
    std::int64_t integer_ = 0;
    double number_ = 0;
    std::string error_;
};

std::string FormatFloat(double v)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // Always recognisable as a float: "1" becomes "1.0", "1e-20" becomes "1.0e-20".
    if (text.find_first_of(".ni") == std::string::npos) {
        const std::size_t e = text.find('e');
        text.insert(e == std::string::npos ? text.size() : e, ".0");
    }
    return text;
}

// Runs of printable bytes go inside quotes, with any quote doubled; bytes below space and DEL are
// written as #n outside the quotes, closing and reopening the quote as needed. The text a,
// newline, b becomes 'a'#10'b', which LexString reads back.
std::string FormatString(const std::string& s)
{
    std::string out;
    bool quoted = false;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u == 0x7F) {
            if (quoted)
                out += '\'';
            quoted = false;
            out += '#' + std::to_string(u);
            continue;
        }
        if (!quoted)
            out += '\'';
        quoted = true;
        out += c;
        if (c == '\'')
            out += '\'';
    }
    if (quoted)
        out += '\'';
    return out.empty() ? "''" : out;
}

std::string FormatScalar(const TFormValue& v)
{
    switch (v.kind) {
    case TFormValue::TKind::Integer: return std::to_string(v.integer);
    case TFormValue::TKind::Float: return FormatFloat(v.number);
    case TFormValue::TKind::String: return FormatString(v.text);
    case TFormValue::TKind::Identifier: return v.text;
    case TFormValue::TKind::Set: {
        std::string out = "[";
        for (std::size_t i = 0; i < v.set.size(); ++i)
            out += (i ? ", " : "") + v.set[i];
        return out + "]";
    }
    case TFormValue::TKind::List: break;
    }
    return {};
}

constexpr std::size_t LineWidth = 100;

// column is the length of the current output line so far and decides where a list wraps.
void FormatValue(std::string& out, const TFormValue& v, int indent, std::size_t column)
{
    if (v.kind != TFormValue::TKind::List) {
        out += FormatScalar(v);
        return;
    }
    // Lists of scalars fill lines; nested lists go one per line.
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    out += '(';
    column += 1;
    for (std::size_t i = 0; i < v.list.size(); ++i) {
        const TFormValue& item = v.list[i];
        // A nested list starts on its own line at pad. column is then set to LineWidth, so the
        // next scalar cannot fit and also starts a new line.
        if (item.kind == TFormValue::TKind::List) {
            out += '\n' + pad;
            FormatValue(out, item, indent + 2, pad.size());
            column = LineWidth;
            continue;
        }
        const std::string text = FormatScalar(item);
        if (i > 0) {
            // The first item never wraps. A later item wraps when the space plus the item would
            // pass LineWidth: at column 95, a six-character item moves to a new line.
            if (column + 1 + text.size() > LineWidth) {
                out += '\n' + pad;
                column = pad.size();
            } else {
                out += ' ';
                column += 1;
            }
        }
        out += text;
        column += text.size();
    }
    out += ')';
}

void FormatObject(std::string& out, const TFormObject& object, int indent)
{
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    out += pad + "object " + object.name + ": " + object.className + '\n';
    for (const TFormProperty& p : object.properties) {
        std::string line = pad + "  " + p.name + " = ";
        // Passing line.size() as the starting column makes the wrap count the indented 'Name = '
        // prefix; continuation lines are indented four past the object.
        FormatValue(line, p.value, indent + 4, line.size());
        out += line + '\n';
    }
    for (const TFormObject& child : object.children)
        FormatObject(out, child, indent + 2);
    out += pad + "end\n";
}

} // namespace

bool ParseTextForm(std::string_view text, TFormObject& form, std::string& error)
{
    // Parsing into a local leaves form untouched when the text is rejected.
    TFormObject parsed;
    TTextParser parser(text);
    if (!parser.ParseRoot(parsed, error))
        return false;
    form = std::move(parsed);
    return true;
}

std::string FormatTextForm(const TFormObject& form)
{
    std::string out;
    FormatObject(out, form, 0);
    return out;
}

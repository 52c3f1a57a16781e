/*
 * Converts a tree of TFormObject components to and from a binary form. The form is a signature,
 * then the root object as class name and name in length-prefixed strings. Its properties follow as
 * name plus tagged value until a zero byte, then its children the same way until another zero
 * byte. TBinaryReader walks the bytes with a bounds-checked cursor, keeps the first error and
 * limits nesting. TBinaryWriter emits the same layout, choosing the smallest integer tag and a
 * string tag by content. Both entry points change their output argument only on full success.
 */
#include "platform/BinaryForm.h"

#include "platform/Extended80.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Value tags of the binary form.
enum TValueTag : std::uint8_t {
    // A zero byte also ends property lists, child lists and value lists.
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaInt64 = 19,
    vaUTF8String = 20,
};

constexpr std::uint8_t Signature[4] = {'T', 'P', 'F', '0'};
// Object nesting and list nesting share this one limit, because a list's depth starts from the
// depth of the object holding it. The limit bounds the recursion of ReadObject and ReadValue.
constexpr int MaxDepth = 64;

class TBinaryReader {
public:
    explicit TBinaryReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool ReadRoot(TFormObject& form, std::string& error)
    {
        // The whole input must be one form, so any byte after the root's last terminator fails
        // AtEnd. A failure message carries the cursor position, e.g. offset 12: unexpected end of
        // data.
        const bool ok = ReadSignature() && ReadObject(form, 0) && AtEnd();
        if (!ok)
            error = "offset " + std::to_string(pos_) + ": " + error_;
        return ok;
    }

private:
    bool Fail(std::string message)
    {
        // Only the first message is kept, since every caller up the recursion also returns false
        // and would otherwise bury the cause.
        if (error_.empty())
            error_ = std::move(message);
        return false;
    }

    bool Need(std::size_t n)
    {
        // pos_ never passes data_.size(), because every advance follows a successful Need or Peek,
        // so this subtraction cannot wrap.
        if (data_.size() - pos_ < n)
            return Fail("unexpected end of data");
        return true;
    }

    bool Byte(std::uint8_t& b)
    {
        if (!Need(1))
            return false;
        b = data_[pos_++];
        return true;
    }

    // Looks at the next byte without consuming it, so a loop can tell a zero terminator from the
    // first byte of another entry.
    bool Peek(std::uint8_t& b)
    {
        if (!Need(1))
            return false;
        b = data_[pos_];
        return true;
    }

    template <class T>
    bool Little(T& value)
    {
        if (!Need(sizeof(T)))
            return false;
        std::make_unsigned_t<T> u = 0;
        // Builds the value from the highest-addressed byte down, so bytes 0x34 0x12 read as
        // 0x1234. The unsigned detour then gives signed types their two's-complement value, e.g.
        // 0xFF as int8 becomes -1.
        for (std::size_t i = sizeof(T); i-- > 0;)
            u = static_cast<std::make_unsigned_t<T>>((u << 8) | data_[pos_ + i]);
        pos_ += sizeof(T);
        value = static_cast<T>(u);
        return true;
    }

    bool Bytes(std::size_t n, std::string& out)
    {
        if (!Need(n))
            return false;
        out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return true;
    }

    bool ShortString(std::string& out)
    {
        std::uint8_t n = 0;
        // One length byte, so a short string holds at most 255 bytes, and a length of 0 gives an
        // empty string.
        return Byte(n) && Bytes(n, out);
    }

    bool AtEnd()
    {
        if (pos_ != data_.size())
            return Fail("data after the end of the form");
        return true;
    }

    bool ReadSignature()
    {
        if (data_.size() < sizeof Signature || !std::equal(Signature, Signature + 4, data_.begin()))
            return Fail("not a binary form");
        pos_ = sizeof Signature;
        return true;
    }

    bool ReadObject(TFormObject& object, int depth)
    {
        if (depth > MaxDepth)
            return Fail("components nested too deeply");
        if (!ShortString(object.className) || !ShortString(object.name))
            return false;
        if (object.className.empty())
            return Fail("component without a class name");
        // Properties run until a zero byte. An empty property name would also start with a zero
        // length byte, so a property name here cannot be empty.
        for (;;) {
            std::uint8_t next = 0;
            if (!Peek(next))
                return false;
            if (next == vaNull) {
                ++pos_;
                break;
            }
            TFormProperty property;
            if (!ShortString(property.name) || !ReadValue(property.value, depth))
                return false;
            object.properties.push_back(std::move(property));
        }
        // Children follow until a second zero byte. A child's first byte is its class-name length,
        // which is never 0 because an empty class name is rejected.
        for (;;) {
            std::uint8_t next = 0;
            if (!Peek(next))
                return false;
            if (next == vaNull) {
                ++pos_;
                return true;
            }
            object.children.emplace_back();
            if (!ReadObject(object.children.back(), depth + 1))
                return false;
        }
    }

    bool ReadValue(TFormValue& value, int depth)
    {
        std::uint8_t tag = 0;
        if (!Byte(tag))
            return false;
        switch (tag) {
        case vaList: {
            if (depth > MaxDepth)
                return Fail("lists nested too deeply");
            value = TFormValue::List({});
            for (;;) {
                std::uint8_t next = 0;
                if (!Peek(next))
                    return false;
                if (next == vaNull) {
                    ++pos_;
                    return true;
                }
                TFormValue item;
                if (!ReadValue(item, depth + 1))
                    return false;
                value.list.push_back(std::move(item));
            }
        }
        // Each integer width is sign-extended into the 64-bit integer of TFormValue. value is made
        // an integer first and filled only when the read succeeds.
        case vaInt8: {
            std::int8_t v = 0;
            value = TFormValue::Integer(0);
            return Little(v) && (value.integer = v, true);
        }
        case vaInt16: {
            std::int16_t v = 0;
            value = TFormValue::Integer(0);
            return Little(v) && (value.integer = v, true);
        }
        case vaInt32: {
            std::int32_t v = 0;
            value = TFormValue::Integer(0);
            return Little(v) && (value.integer = v, true);
        }
        case vaInt64: {
            std::int64_t v = 0;
            value = TFormValue::Integer(0);
            return Little(v) && (value.integer = v, true);
        }
        case vaExtended: {
            TExtended80 e{};
            if (!Need(e.size()))
                return false;
            std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(pos_), e.size(), e.begin());
            pos_ += e.size();
            value = TFormValue::Float(ExtendedToDouble(e));
            return true;
        }
        case vaString:
        case vaLString: {
            std::string raw;
            if (tag == vaString) {
                if (!ShortString(raw))
                    return false;
            } else {
                // vaLString carries a 32-bit little-endian length instead of a length byte. Need
                // rejects a length larger than what remains.
                std::uint32_t n = 0;
                if (!Little(n) || !Bytes(n, raw))
                    return false;
            }
            // 8-bit strings of the toolkit are Latin-1 here.
            std::string text;
            for (const char c : raw)
                text += CharacterText(static_cast<std::uint8_t>(c));
            value = TFormValue::String(std::move(text));
            return true;
        }
        case vaUTF8String: {
            std::uint32_t n = 0;
            std::string text;
            if (!Little(n) || !Bytes(n, text))
                return false;
            value = TFormValue::String(std::move(text));
            return true;
        }
        case vaIdent: {
            std::string name;
            if (!ShortString(name))
                return false;
            value = TFormValue::Identifier(std::move(name));
            return true;
        }
        case vaFalse: value = TFormValue::Boolean(false); return true;
        case vaTrue: value = TFormValue::Boolean(true); return true;
        case vaNil: value = TFormValue::Nil(); return true;
        case vaSet: {
            value = TFormValue::Set({});
            // Set members are short strings, and the first empty one ends the set.
            for (;;) {
                std::string member;
                if (!ShortString(member))
                    return false;
                if (member.empty())
                    return true;
                value.set.push_back(std::move(member));
            }
        }
        default: return Fail("unknown value tag " + std::to_string(tag));
        }
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::string error_;
};

class TBinaryWriter {
public:
    explicit TBinaryWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    bool WriteRoot(const TFormObject& form, std::string& error)
    {
        out_.assign(Signature, Signature + sizeof Signature);
        if (!WriteObject(form)) {
            error = error_;
            return false;
        }
        return true;
    }

private:
    template <class T>
    void Little(T value)
    {
        auto u = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out_.push_back(static_cast<std::uint8_t>(u & 0xFF));
            u = static_cast<std::make_unsigned_t<T>>(u >> 8);
        }
    }

    void Bytes(const std::string& s)
    {
        out_.insert(out_.end(), s.begin(), s.end());
    }

    bool ShortString(const std::string& s)
    {
        // A name longer than 255 bytes cannot fit the length byte. The message quotes only its
        // first 32 bytes.
        if (s.size() > 255) {
            error_ = "name longer than 255 bytes: " + s.substr(0, 32) + "...";
            return false;
        }
        out_.push_back(static_cast<std::uint8_t>(s.size()));
        Bytes(s);
        return true;
    }

    bool WriteObject(const TFormObject& object)
    {
        if (!ShortString(object.className) || !ShortString(object.name))
            return false;
        for (const TFormProperty& p : object.properties)
            if (!ShortString(p.name) || !WriteValue(p.value))
                return false;
        // The zero byte after the properties and the one after the children match the reader's two
        // loops.
        out_.push_back(vaNull);
        for (const TFormObject& child : object.children)
            if (!WriteObject(child))
                return false;
        out_.push_back(vaNull);
        return true;
    }

    void WriteInteger(std::int64_t v)
    {
        // Uses the smallest tag whose range holds v: 100 takes vaInt8, 200 or -129 take vaInt16,
        // and 70000 takes vaInt32.
        if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max()) {
            out_.push_back(vaInt8);
            Little(static_cast<std::int8_t>(v));
        } else if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max()) {
            out_.push_back(vaInt16);
            Little(static_cast<std::int16_t>(v));
        } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            out_.push_back(vaInt32);
            Little(static_cast<std::int32_t>(v));
        } else {
            out_.push_back(vaInt64);
            Little(v);
        }
    }

    void WriteString(const std::string& s)
    {
        // Only ASCII goes under the 8-bit tags, whose bytes the reader maps one by one through
        // CharacterText. Any other text keeps its exact bytes under vaUTF8String. ASCII up to 255
        // bytes gets a length byte, and longer ASCII a 32-bit length.
        const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            out_.push_back(vaUTF8String);
            Little(static_cast<std::uint32_t>(s.size()));
        } else if (s.size() <= 255) {
            out_.push_back(vaString);
            out_.push_back(static_cast<std::uint8_t>(s.size()));
        } else {
            out_.push_back(vaLString);
            Little(static_cast<std::uint32_t>(s.size()));
        }
        Bytes(s);
    }

    bool WriteValue(const TFormValue& v)
    {
        switch (v.kind) {
        case TFormValue::TKind::Integer: WriteInteger(v.integer); return true;
        case TFormValue::TKind::Float: {
            out_.push_back(vaExtended);
            const TExtended80 e = DoubleToExtended(v.number);
            out_.insert(out_.end(), e.begin(), e.end());
            return true;
        }
        case TFormValue::TKind::String: WriteString(v.text); return true;
        case TFormValue::TKind::Identifier:
            // True, False and nil get their own tags, so the reader returns them as Boolean or Nil
            // values rather than identifiers.
            if (v.IsIdentifier("True"))
                out_.push_back(vaTrue);
            else if (v.IsIdentifier("False"))
                out_.push_back(vaFalse);
            else if (v.IsIdentifier("nil"))
                out_.push_back(vaNil);
            else {
                out_.push_back(vaIdent);
                return ShortString(v.text);
            }
            return true;
        case TFormValue::TKind::Set:
            out_.push_back(vaSet);
            // An empty member is refused because the reader ends a set at the first empty string,
            // and the closing 0 below is that empty string. error_ is set here only when
            // ShortString has not already reported an overlong member.
            for (const std::string& member : v.set)
                if (member.empty() || !ShortString(member)) {
                    if (error_.empty())
                        error_ = "empty set member";
                    return false;
                }
            out_.push_back(0);
            return true;
        case TFormValue::TKind::List:
            out_.push_back(vaList);
            for (const TFormValue& item : v.list)
                if (!WriteValue(item))
                    return false;
            out_.push_back(vaNull);
            return true;
        }
        return false;
    }

    std::vector<std::uint8_t>& out_;
    std::string error_;
};

} // namespace

bool ParseBinaryForm(std::span<const std::uint8_t> data, TFormObject& form, std::string& error)
{
    // Parsing into a local leaves form untouched when the data is rejected.
    TFormObject parsed;
    TBinaryReader reader(data);
    if (!reader.ReadRoot(parsed, error))
        return false;
    form = std::move(parsed);
    return true;
}

bool FormatBinaryForm(const TFormObject& form, std::vector<std::uint8_t>& data, std::string& error)
{
    // Building in a local buffer keeps data's old contents when formatting fails.
    std::vector<std::uint8_t> out;
    TBinaryWriter writer(out);
    if (!writer.WriteRoot(form, error))
        return false;
    data = std::move(out);
    return true;
}

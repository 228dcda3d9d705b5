/*
 * Checks JSON text strictly and rewrites raw byte order marks inside its strings. firstFault runs
 * a Checker, which moves one cursor forward over the bytes and keeps the open brackets on a stack;
 * its token readers record a fault and return false, and run hands that fault out.
 * escapingByteOrderMarks is a separate scan that tracks only whether it is inside a string, so it
 * relies on text that has already passed the check.
 */
#include "Models/JsonSyntax.h"

#include <string_view>
#include <vector>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One pass over the text with a stack of the open arrays and objects, so depth costs no native
// stack.
class Checker {
public:
    explicit Checker(QByteArrayView text)
        : m_p(text.data())
        , m_begin(text.data())
        , m_end(text.data() + text.size()) {}

    std::optional<JsonSyntax::Fault> run() {
        // Only one mark is skipped; a second one reaches number() and is reported as not a value.
        if (std::string_view(m_p, size_t(m_end - m_p)).starts_with(byteOrderMark))
            m_p += byteOrderMark.size();
        for (;;) {
            // A value starts here: a scalar is read whole, an array or object is opened.
            skipSpace();
            if (at('{') || at('[')) {
                const char open = *m_p++;
                // Tested before the push, so 1024 brackets may be open at once and the next one is
                // refused. The cursor has already passed that bracket, so the offset points just
                // after it.
                if (m_open.size() >= size_t(JsonSyntax::maxDepth))
                    return fault("nested too deeply");
                m_open.push_back(open);
                skipSpace();
                // An empty array or object may close only here. In [1,] the bracket after the
                // comma is read as the start of a value and fails, so trailing commas are refused.
                // For an object that is not empty the key is read first, so the outer loop resumes
                // at a value in both cases.
                if (!at(closing())) {
                    if (open == '{' && !key())
                        return m_fault;
                    continue;
                }
                ++m_p;
                m_open.pop_back();
            } else if (!scalar()) {
                return m_fault;
            }
            // A value ended: close what it ends, then find where the next one starts.
            for (;;) {
                skipSpace();
                // This test has to come before closing(), which reads the top of the stack.
                if (m_open.empty())
                    return m_p == m_end ? std::nullopt : fault("text after the value");
                if (at(closing())) {
                    ++m_p;
                    m_open.pop_back();
                    continue;
                }
                if (!at(','))
                    return fault("expected a comma or the end of the array or object");
                ++m_p;
                // The comma commits to another member: {"a":1,} fails here with "expected a key".
                if (m_open.back() == '{' && !key())
                    return m_fault;
                break;
            }
        }
    }

private:
    bool at(char c) const { return m_p < m_end && *m_p == c; }
    char closing() const { return m_open.back() == '{' ? '}' : ']'; }

    // Returns false so that a reader can record the fault and leave in one statement. The offset
    // is where the cursor stands, which may be inside a token.
    bool fail(const char* what) {
        m_fault = JsonSyntax::Fault{m_p - m_begin, what};
        return false;
    }
    std::optional<JsonSyntax::Fault> fault(const char* what) {
        fail(what);
        return m_fault;
    }

    void skipSpace() {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // A member's key and its colon.
    bool key() {
        skipSpace();
        if (!at('"'))
            return fail("expected a key");
        if (!string())
            return false;
        skipSpace();
        if (!at(':'))
            return fail("expected a colon");
        ++m_p;
        return true;
    }

    bool scalar() {
        if (m_p == m_end)
            return fail("expected a value");
        switch (*m_p) {
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool literal(std::string_view word) {
        // What follows the word is not looked at: in "truex" the word is taken, and run then
        // reports the x as text after the value.
        if (!std::string_view(m_p, size_t(m_end - m_p)).starts_with(word))
            return fail("not a value");
        m_p += word.size();
        return true;
    }

    bool digits() {
        if (m_p == m_end || !isDigit(*m_p))
            return false;
        while (m_p < m_end && isDigit(*m_p))
            ++m_p;
        return true;
    }

    // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
    bool number() {
        if (at('-'))
            ++m_p;
        // A leading zero ends the integer part, so 01 stops after the 0 and run rejects the 1 that
        // is left.
        if (at('0'))
            ++m_p;
        else if (!digits())
            return fail("not a value");
        if (at('.')) {
            ++m_p;
            if (!digits())
                return fail("a number needs digits after its point");
        }
        if (at('e') || at('E')) {
            ++m_p;
            if (at('+') || at('-'))
                ++m_p;
            if (!digits())
                return fail("a number needs digits in its exponent");
        }
        return true;
    }

    bool string() {
        ++m_p; // the opening quote
        // Each round takes a run of plain text and at most one escape. The unsigned cast keeps
        // UTF-8 bytes from 0x80 up from counting as control characters where char is signed.
        for (;;) {
            // Plain text runs until a quote, a backslash or a control character.
            while (m_p < m_end && static_cast<unsigned char>(*m_p) >= 0x20 && *m_p != '"' &&
                   *m_p != '\\')
                ++m_p;
            if (m_p == m_end)
                return fail("unterminated string");
            if (*m_p == '"') {
                ++m_p;
                return true;
            }
            if (*m_p != '\\')
                return fail("raw control character in a string");
            ++m_p;
            if (m_p == m_end)
                return fail("unterminated string");
            switch (*m_p) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                ++m_p;
                break;
            case 'u':
                ++m_p;
                // The end is tested before each digit, so text cut off inside the escape is not
                // read past. Surrogates are not paired up here.
                for (int i = 0; i < 4; ++i, ++m_p) {
                    if (m_p == m_end || !isHexDigit(*m_p))
                        return fail("\\u needs four hexadecimal digits");
                }
                break;
            default:
                return fail("unknown escape");
            }
        }
    }

    const char* m_p;
    const char* const m_begin;
    const char* const m_end;
    // Holds '{' or '[' for each open level; its size is the current depth.
    std::vector<char> m_open;
    std::optional<JsonSyntax::Fault> m_fault;
};

} // namespace

namespace JsonSyntax {

std::optional<Fault> firstFault(QByteArrayView text) {
    return Checker(text).run();
}

QByteArray escapingByteOrderMarks(QByteArrayView text) {
    QByteArray out;
    // Each escaped mark grows from three bytes to six, so the spare 16 bytes cover five marks
    // before the buffer has to grow.
    out.reserve(text.size() + 16);
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Copying the pair together keeps an escaped quote from flipping inString.
        if (inString && c == '\\') {
            // An escape and the character it escapes stay as they are.
            out.append(c);
            if (++i < text.size())
                out.append(text[i]);
            continue;
        }
        if (inString && text.sliced(i).startsWith(byteOrderMark)) {
            out.append("\\ufeff");
            // Moves to the last byte of the mark; the loop's own step then passes it.
            i += qsizetype(byteOrderMark.size()) - 1;
            continue;
        }
        if (c == '"')
            inString = !inString;
        out.append(c);
    }
    return out;
}

} // namespace JsonSyntax

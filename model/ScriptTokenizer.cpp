/*
 * Reads one word per call from a saved position. Blanks and comments are skipped in a loop, then a
 * quoted run or a run up to the next blank is taken. The stored text is cut at kMaxTokenBytes, but
 * the position moves past the whole word.
 */
#include "model/ScriptTokenizer.h"

namespace korvelin {

ScriptTokenizer::ScriptTokenizer(std::string_view bytes)
    : m_bytes(bytes.substr(0, bytes.find('\0')))
{
}

ScriptToken ScriptTokenizer::next(bool allowLineBreaks)
{
    ScriptToken token;
    const std::size_t size = m_bytes.size();
    std::size_t p = m_position;
    bool newLine = false;
    for (;;) {
        while (p < size && isScriptBlank(m_bytes[p])) {
            if (m_bytes[p] == '\n')
                newLine = true;
            ++p;
        }
        if (p >= size) {
            m_position = size;
            token.begin = token.end = size;
            return token;
        }
        // This check comes before comments are detected, so a line end before a comment also stops
        // a value read.
        if (newLine && !allowLineBreaks) {
            m_position = p;
            token.begin = token.end = p;
            return token;
        }
        if (m_bytes[p] == '/' && p + 1 < size && m_bytes[p + 1] == '/') {
            p += 2;
            // The LF stays in place, so the next blank pass sees it and counts it as a line break.
            while (p < size && m_bytes[p] != '\n')
                ++p;
        } else if (m_bytes[p] == '/' && p + 1 < size && m_bytes[p + 1] == '*') {
            // A block comment's own line ends do not count as a line break.
            p += 2;
            while (p < size && !(m_bytes[p] == '*' && p + 1 < size && m_bytes[p + 1] == '/'))
                ++p;
            // An unclosed block comment consumes the rest of the text.
            if (p >= size)
                m_endedInComment = true;
            p = p < size ? p + 2 : size;
        } else {
            break;
        }
    }

    token.begin = p;
    if (m_bytes[p] == '"') {
        token.quoted = true;
        ++p;
        const std::size_t close = m_bytes.find('"', p);
        const std::size_t stop = close == std::string_view::npos ? size : close;
        // Cut at 1023 bytes, while p still moves past the closing quote.
        token.text = std::string(m_bytes.substr(p, std::min(stop - p, kMaxTokenBytes)));
        token.unclosedQuote = close == std::string_view::npos;
        p = close == std::string_view::npos ? size : close + 1;
    } else {
        const std::size_t start = p;
        while (p < size && !isScriptBlank(m_bytes[p]))
            ++p;
        token.text = std::string(m_bytes.substr(start, std::min(p - start, kMaxTokenBytes)));
    }
    token.end = p;
    m_position = p;
    return token;
}

} // namespace korvelin

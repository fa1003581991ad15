// velmora/console/Tokenizer.h — the console's text utilities: a delimiter tokenizer and blank/tab trimming.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

namespace velmora::console {

/// Walks a text that the caller keeps alive and unchanged while the tokenizer is used. Each
/// token ends at the next unit of the delimiter set: adjacent delimiters give an empty token, a
/// leading one an empty first token, and a delimiter as the last unit ends the walk without an
/// empty last token; an empty text gives one empty token. Plain value; not thread-safe.
class VELMORA_API Tokenizer {
public:
    /// Starts at inPosition (a negative one gives an exhausted tokenizer); inDelimiters may be
    /// empty, which makes the rest of the text one token.
    Tokenizer(const UTF16String& inSource, const UTF16String& inDelimiters, int inPosition = 0);
    /// The tokenizer would outlive a temporary text.
    Tokenizer(UTF16String&&, const UTF16String&, int = 0) = delete;

    /// The next token; empty once the tokenizer is exhausted.
    UTF16String NextToken();
    /// False once the walk is over.
    bool HasMoreTokens() const noexcept { return mPosition != -1; }
    /// Replaces the delimiter set from the next token on; the position stays.
    void SetDelimiters(const UTF16String& inDelimiters);

private:
    const UTF16String* mSource;
    UTF16String mDelimiters;
    int mPosition;  // where the next token starts; -1 when exhausted
};

/// Removes blanks and tabs (only these two) from the start of ioText.
VELMORA_API void TrimLeft(UTF16String& ioText);
/// Removes blanks and tabs from the end of ioText.
VELMORA_API void TrimRight(UTF16String& ioText);
/// TrimLeft, then TrimRight.
VELMORA_API void Trim(UTF16String& ioText);

}  // namespace velmora::console

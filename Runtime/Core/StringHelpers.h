#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small text operations shared across the engine. Texts are NUL-terminated or std::string; every
// operation that builds a text returns a new string.

// True when the text begins with every byte of the prefix; an empty prefix always matches.
bool StartsWith(const char* text, const char* prefix);
bool StartsWith(const std::string& text, const std::string& prefix);

// The difference of the first unequal bytes (as unsigned bytes, a minus b), 0 when equal.
int CompareStrings(const char* a, const char* b);
// As CompareStrings with ASCII 'A'-'Z' lowered in both texts.
int CompareCaseInsensitive(const char* a, const char* b);
int CompareCaseInsensitive(const std::string& a, const std::string& b);
// The text with ASCII 'A'-'Z' lowered; other bytes unchanged.
std::string LowercaseCopy(const std::string& text);
void LowercaseInPlace(std::string& text);

// Decimal text to a number: leading blanks, an optional sign, digits; 0 when there are none.
// Values beyond the range of long are clamped to it.
long StringToInt(const char* text);
std::string IntToString(int32_t value);

// The leading decimal number of the text (sign, digits, '.', fraction digits; no exponent).
// byteCount, when given, receives the number of bytes the number took.
float ParseFloatPrefix(const char* text, int* byteCount = nullptr);

std::string ConcatStrings(const char* a, const char* b);
std::string ConcatStringAndText(const std::string& a, const char* b);
// a, the separator when both a and b are non-empty, then b.
std::string JoinWithSeparator(const std::string& a, const char* separator, const std::string& b);

// The text without its leading and trailing bytes that are in the set.
std::string TrimCharacters(const std::string& text, const char* set);

// Appends to out the non-empty pieces of text between separators. Once maxPieces - 1 pieces are
// found, the rest of the text (separators and all) is the last piece; maxPieces of 0 or less
// splits at every separator.
void SplitStringLimited(const std::string& text, char separator, std::vector<std::string>& out, int maxPieces);

// A decimal number: an optional sign, digits, an optional '.' and fraction digits, accumulated in
// double precision and rounded to float; no exponent. Stops at the first other byte; length, when
// given, receives the number of bytes read.
float ParseDecimalFloat(const char* text, int* length = nullptr);
// The text with ASCII 'a'-'z' raised; other bytes unchanged.
std::string ToUpperAscii(const std::string& text);

// A text read from a file (a file, object, class or scene name, a path, a version text) as it may be
// printed: printable ASCII and valid UTF-8 of printable characters stay as they are; every other byte
// (control bytes with ESC and NUL among them, DEL, the C1 controls U+0080 to U+009F, and every byte
// that is not part of valid UTF-8) is written as \x and two lower-case hexadecimal digits, and a
// backslash as two backslashes, so that the printed text tells the stored bytes exactly and nothing
// in it acts on a terminal.
std::string EscapeStoredText(const std::string& text);

// A text as a terminal is given it: what EscapeStoredText keeps stays as it is, and so do line feeds,
// tabs, carriage returns and backslashes; every other control byte (ESC, BEL and NUL among them), DEL,
// the C1 controls raw or encoded, and every byte that is not part of valid UTF-8 is written \xNN as
// EscapeStoredText writes it. A backslash stays single, so a text EscapeStoredText made passes
// unchanged.
std::string EscapeTerminalText(const std::string& text);
// Hands EscapeTerminalText's result for the text to write in pieces, in order, without building it, for
// a writer that must not allocate. A text with nothing to escape is one piece, the text itself.
using TextPieceWriter = void (*)(const char* piece, size_t length, void* context);
void WriteTerminalText(const char* text, size_t length, TextPieceWriter write, void* context);

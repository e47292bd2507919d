#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/Parser/ShaderLangTree.h"

// The working data of the one parse that may run at a time, shared by ParseShaderText, the
// scanner and the grammar. Set up and taken down by ParseShaderText.
struct ShaderLangParseContext
{
    ShaderLang::ParserShader* shader = nullptr;
    ShaderErrors* errors = nullptr;
    ShaderLang::ParserStateStack* states = nullptr;
    ShaderLang::ParserProgram* programs[kParserProgramStageCount] = {};
    bool skipSubProgram = false;
    bool scannerFailed = false; // the scanner itself broke down: the parse fails whatever was read
    int32_t rendererKind = 0;
    float vector[4] = {0, 0, 0, 0}; // the last vector literal read
};

ShaderLangParseContext& GetShaderLangParseContext();
std::string& ShaderLangCurrentShaderName();

// Adds "Parse error: <message>" at the scanner's current line, as an error.
void ShaderLangParseError(const char* message);

// Scanner.
void BeginScanShaderText(const char* text, size_t length);
int ShaderLangLex();
void EndScanShaderText();
int32_t ShaderLangCurrentLine();
// Makes the scanner's own allocations fail, to show how a parse ends when they do.
void SetShaderLangScannerAllocationFailure(bool fail);

// Grammar: 0 accepted, 1 syntax error, 2 parse stack exhausted.
int ShaderLangParse();

// Token texts come from the parse's temporary arena.
char* ShaderLangAllocTokenText(const char* text, size_t length);
void ShaderLangFreeTokenText(char* text);

// One token as the scanner gave it, for tools that look at the scanner alone.
struct ShaderLangToken
{
    int code = 0;
    std::string text;   // identifiers, strings, property references
    float number = 0;   // numbers
    int32_t value = 0;  // keyword-class tokens
    int32_t line = 0;   // the line counter after the token
};

// Runs the scanner alone over the text, with the parse's temporary arena and message target as a
// parse has them. Appends the tokens to tokens when given; returns how many were read.
size_t ScanShaderTextTokens(const char* text, size_t length, ShaderErrors& errors, std::vector<ShaderLangToken>* tokens);

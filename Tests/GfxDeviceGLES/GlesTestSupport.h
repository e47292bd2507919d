#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Shell/GLESContextBridge.h"

// A context provider over nothing, for the fake GL: contexts are keys, presenting is counted.
class FakeContextProvider : public GLESContextProvider
{
public:
    bool failCreate = false;
    int presents = 0;
    int clears = 0;
    void* current = nullptr;

    bool CreateMainContext(int) override;
    bool MakeMainContextCurrent() override;
    void ClearCurrentContext() override;
    void* CurrentContext() override { return current; }
    void* MainContext() override { return failCreate ? nullptr : &m_Main; }
    void* GetProcAddress(const char*) override { return nullptr; }
    void Present() override { ++presents; }
    const char* LastError() override { return "the fake refuses"; }

private:
    int m_Main = 0;
};

// Collects the console lines printed while it lives.
class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    const std::string& Text() const;
    bool Contains(const std::string& text) const;
};

// Runs the process with these extra command-line arguments while it lives.
class CommandLineScope
{
public:
    explicit CommandLineScope(std::vector<std::string> extra);
    ~CommandLineScope();

private:
    std::vector<std::string> m_Storage;
    std::vector<const char*> m_Arguments;
    int m_SavedCount;
    const char* const* m_SavedArguments;
};

// Stands in for the shader property registry while it lives: plain names get ids from 1000 up, the
// same id for the same name.
class PropertyNamesScope
{
public:
    PropertyNamesScope();
    ~PropertyNamesScope();
    static int32_t IdOf(const std::string& name);
};

// Points the caches folder somewhere else while it lives.
class CachesDirectoryScope
{
public:
    explicit CachesDirectoryScope(const std::string& path);
    ~CachesDirectoryScope();

private:
    std::string m_Saved;
};

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A writable stream cut into equal cache blocks; locking a block past the end grows the store.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase();

    // The final length; true on success.
    virtual bool CompleteWriting(size_t size) = 0;
    // Answers 0 in every writer of the engine; kept so that writers share one interface.
    virtual int GetWriterQuery() const;
    virtual void LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual int32_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual int64_t GetFileLength() const = 0;
    virtual uint8_t* GetAddressOfMemory();
};

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A readable stream cut into equal cache blocks. Positions are absolute 64-bit byte offsets; the
// block size is a multiple of 4, so alignment relative to a block's begin is absolute alignment.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase();

    // Copies a range straight into the destination, bypassing the blocks. False when the bytes
    // could not be had; the destination is then zero-filled.
    virtual bool DirectRead(void* destination, int64_t position, size_t size) = 0;
    // Makes a block's bytes available as [begin, end); end - begin is short for the last block and
    // 0 for a block past the end. False when the block's bytes could not be read (they are then zeros).
    virtual bool LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int32_t block) = 0;
    virtual int32_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual int64_t GetFileLength() const = 0;
    // Base of a stream held wholly in memory; the base class reports that it has none.
    virtual const uint8_t* GetAddressOfMemory();
    // For a run of reads over most of the stream (a whole-stream load): the cacher may read the
    // stream whole, up to limit bytes, and serve it as one block until the release, rather than block
    // by block. True when it does; false, with nothing changed, when it does not (here: never). No
    // block may be locked meanwhile, and GetCacheSize changes with it.
    virtual bool HoldWholeStream(int64_t limit);
    // For a stream that is to be held whole (HoldWholeStream, the same limit) after its first bytes are
    // looked at (a file's header and metadata): reads the stream's bytes before end into the memory that
    // will hold it, and gives that memory, the stream's first byte at its start; HoldWholeStream then
    // reads only the bytes after those. Null, with nothing changed, when it does not (here: never).
    // HoldWholeStream takes the bytes over (and lets them go when it fails); ReleaseWholeStream lets
    // them go too, held or not.
    virtual const uint8_t* ReadAheadOfWholeStream(int64_t limit, int64_t end);
    virtual void ReleaseWholeStream();
};

// The corrupted-file report every reading path gives for bytes it cannot deliver. Its advice (remove
// the file, start again) fits files the program keeps in its caches; a program whose own data can be
// damaged too installs a handler that reports those files itself.
void ReportCorruptedFile(const std::string& pathName);
// Called first with the file's path name, on whichever thread read it; true when it reported the file,
// so the standard report is left out. Null removes it.
using CorruptedFileHandler = bool (*)(const std::string& pathName);
void SetCorruptedFileHandler(CorruptedFileHandler handler);
CorruptedFileHandler GetCorruptedFileHandler();

// Set once a program has found a file of its own data damaged and decided to stop: from then on no
// object is read (a read leaves the object as it was made and says nothing, also of the read that
// found the damage) and no loaded object is integrated or woken, so that nothing runs on half-read
// objects. Any thread; the program clears it when it starts watching its data.
void SetObjectReadsStopped(bool stopped);
bool AreObjectReadsStopped();

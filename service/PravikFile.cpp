// Small file functions and one-shot digests.
#include "service/PravikInternal.h"

#include <climits>
#include <cstdio>
#include <memory>

#include <openssl/evp.h>
#include <sys/stat.h>

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// out has to hold the whole digest: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256, without a
// terminator.
unsigned char* Digest(const EVP_MD* method, unsigned char* out, const void* data, int len)
{
    if (!out || len < 0 || (!data && len > 0))
        return nullptr;
    static const unsigned char kEmpty = 0;
    // Null data with length 0 is digested as empty input, through a valid dummy pointer.
    if (!EVP_Digest(data ? data : &kEmpty, static_cast<size_t>(len), out, nullptr, method, nullptr))
        return nullptr;
    return out;
}

} // namespace

extern "C" {

// 0 means an empty file as well as a missing one; sizes above INT_MAX are cut to it.
int pravik_fileSize(const char* path)
{
    struct stat status;
    if (!path || stat(path, &status) != 0)
        return 0;
    return status.st_size > INT_MAX ? INT_MAX : static_cast<int>(status.st_size);
}

// Gives 1 for directories too, as stat succeeds on them.
int pravik_isExistFile(const char* path)
{
    struct stat status;
    return (path && stat(path, &status) == 0) ? 1 : 0;
}

int pravik_writeFile(const char* path, const void* data, int len)
{
    if (len < 0 || (!data && len > 0))
        return PRAVIK_E_NULL;
    // Opening with w empties an existing file, so its old content is gone even if the write then
    // fails.
    FilePtr file(path ? std::fopen(path, "w") : nullptr);
    if (!file)
        return PRAVIK_E_FILE_OPEN;
    const size_t size = static_cast<size_t>(len);
    // An empty write skips fwrite and just creates the file.
    const bool complete = (size == 0 || std::fwrite(data, 1, size, file.get()) == size);
    // Buffered bytes count as written only once they reach the file.
    const bool flushed = std::fclose(file.release()) == 0;
    return (complete && flushed) ? PRAVIK_OK : PRAVIK_E_FILE_WRITE;
}

// Reads exactly len bytes from the start: a shorter file gives PRAVIK_E_FILE_EOF, and the rest of
// a longer one is ignored. Only a failed open clears the error stack and records an entry.
int pravik_readFile(const char* path, void* buf, int len)
{
    if (len < 0 || (!buf && len > 0))
        return PRAVIK_E_NULL;
    FilePtr file(path ? std::fopen(path, "rb") : nullptr);
    if (!file) {
        pravik_ErrorStack_reset();
        PRAVIK_PUSH(PRAVIK_E_FILE_OPEN, "File Not Found: %s", path ? path : "");
        return PRAVIK_E_FILE_OPEN;
    }
    const size_t size = static_cast<size_t>(len);
    if (size > 0 && std::fread(buf, 1, size, file.get()) != size)
        return std::feof(file.get()) ? PRAVIK_E_FILE_EOF : PRAVIK_E_SYSTEM;
    return PRAVIK_OK;
}

unsigned char* pravik_MD5(unsigned char* out, const void* data, int len)
{
    return Digest(EVP_md5(), out, data, len);
}

unsigned char* pravik_SHA1(unsigned char* out, const void* data, int len)
{
    return Digest(EVP_sha1(), out, data, len);
}

unsigned char* pravik_SHA256(unsigned char* out, const void* data, int len)
{
    return Digest(EVP_sha256(), out, data, len);
}

} // extern "C"

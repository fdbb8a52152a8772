// The update service's key=value replies and the text decoders of the
// service library.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "service/pravik.h"

namespace {

using Decoder = int (*)(unsigned char*, const char*, int);
using Validator = int (*)(const char*, int);

// The validator's answer is dropped on purpose of coverage: the decoder also gets text that the
// validator refuses. The buffer has exactly outLength bytes, so a write beyond the announced
// length leaves the heap block, where a memory checker can notice it.
void Decode(Validator validate, Decoder decode, int outLength, const std::string& text)
{
    const int length = static_cast<int>(text.size());
    validate(text.c_str(), length);
    // One byte at least keeps data() usable; a length of zero or less skips the decoder.
    std::vector<unsigned char> out(static_cast<std::size_t>(outLength > 0 ? outLength : 1));
    if (outLength > 0)
        decode(out.data(), text.c_str(), length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* terminated = text.c_str(); // ends at the first NUL, as a reply text would

    pravik_PLXRresponse reply;
    pravik_PLXRresponse_init(&reply);
    pravik_PLXRresponse_decode(&reply, terminated);
    pravik_PLXRresponse_clean(&reply);

    pravik_free(pravik_Url_decode(terminated));
    char* key = nullptr;
    char* value = nullptr;
    // key and value are freed only after a return of 0, the one case in which they are taken as
    // set.
    if (pravik_Str_keyValue(text.data(), static_cast<int>(text.size()), &key, &value, '=') == 0) {
        pravik_free(key);
        pravik_free(value);
    }

    // Two digits make a byte, with one byte to spare: 5 characters give 5 / 2 + 1 = 3.
    Decode(pravik_Base16_validate, pravik_Base16_decode, static_cast<int>(text.size()) / 2 + 1, text);
    Decode(pravik_Base32_validate, pravik_Base32_decode, pravik_Base32_decodeGetLength(static_cast<int>(text.size())), text);
    Decode(pravik_Base64_validate, pravik_Base64_decode, pravik_Base64_decodeGetLength(static_cast<int>(text.size())), text);
    return 0;
}

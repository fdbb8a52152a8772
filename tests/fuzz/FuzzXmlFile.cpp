// Content and schedule files: the check, the player-type test, the load
// into a tree and the write of that tree.
#include <cstddef>
#include <cstdint>
#include "KivFuzzSupport.h"
#include "documents/xml/KivPlayerTypeCheck.h"
#include "documents/xml/KivXmlDoc.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = KivFuzz::InputFile(data, size);
    for (bool isContent : {false, true}) {
        CKivXmlDoc check;
        int code = 0;
        check.ValidateFile(&code, path, isContent);
    }
    CheckPlayerType(path);

    CKivXmlDoc doc;
    if (SUCCEEDED(doc.LoadFile(path)))
        doc.WriteXML(KivFuzz::OutputFile(), doc.m_nFileRootId, size > 0 && (data[0] & 1));
    return 0;
}

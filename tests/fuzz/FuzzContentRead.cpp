// A content file read into the content document (pictures not decoded,
// clips not probed) and written again.
#include <cstddef>
#include <cstdint>
#include "KivFuzzSupport.h"
#include "documents/content/KivContent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CKivContent content;
    if (FAILED(content.Load(KivFuzz::InputFile(data, size), true)))
        return 0;
    CKivPage& page = content.GetLocalPage();
    page.RePopulateEleVector();
    content.GetXml().ExchangeData(&content, CKivContentXml::ModeWrite);
    content.GetXml().WriteXML(KivFuzz::OutputFile(), content.m_nNodeId, false);
    page.ClearElementList();
    return 0;
}

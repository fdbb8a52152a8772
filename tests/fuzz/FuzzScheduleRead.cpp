// A schedule file read into the model, and the model written again.
#include <cstddef>
#include <cstdint>
#include "KivFuzzSupport.h"
#include "documents/schedule/KivScheduleProgram.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KivFuzz::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OnOffTimerInfo timer;
    CKivScheduleProgram program;
    // timer is declared before program, so it is destroyed after it and this pointer stays valid
    // for the whole run.
    program.m_pOnOffTimer = &timer;
    if (FAILED(program.m_xml.LoadFile(KivFuzz::InputFile(data, size))))
        return 0;
    program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeRead);
    // The tree read from the input goes first, so the write pass below builds its nodes from the
    // model alone.
    program.m_xml.DeleteNode(program.m_xml.m_nFileRootId, false);
    program.m_xml.m_bWritePowerSchedules = timer.m_bUse;
    program.m_xml.ExchangeData(&program, CKivScheduleXml::ModeWrite);
    program.m_xml.WriteXML(KivFuzz::OutputFile(), program.m_nNodeId, false);
    return 0;
}

#include "KivScheduleProgram.h"

CKivScheduleProgram::CKivScheduleProgram(KivGuidMaker createGuid)
    : m_xml(std::move(createGuid))
{
}

CKivScheduleProgram::~CKivScheduleProgram() = default;

QString CKivScheduleProgram::GetProgramId() const
{
    return m_strProgramId;
}

void CKivScheduleProgram::SetProgramId(const QString& id)
{
    m_strProgramId = id;
}

QString CKivScheduleProgram::GetProgramName() const
{
    return m_strProgramName;
}

void CKivScheduleProgram::SetProgramName(const QString& name)
{
    m_strProgramName = name;
}

template <class T>
T* CKivScheduleProgram::MakeInto(std::vector<std::unique_ptr<T>>& store)
{
    return store.emplace_back(std::make_unique<T>()).get();
}

CKivFrameSchedule* CKivScheduleProgram::MakeFrameSchedule()
{
    return MakeInto(m_madeFrameSchedules);
}

CKivScheduleContent* CKivScheduleProgram::MakeContent()
{
    return MakeInto(m_madeContents);
}

CKivHWControl* CKivScheduleProgram::MakeHWControl()
{
    return MakeInto(m_madeHWControls);
}

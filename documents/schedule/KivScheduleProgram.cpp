#include "KivScheduleProgram.h"

CKivScheduleProgram::CKivScheduleProgram() = default;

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

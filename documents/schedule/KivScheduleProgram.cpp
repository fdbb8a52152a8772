/*
 * Holds the id and name of a schedule and owns the objects that a read makes for it. The Make
 * methods put a new object into a store and give out a plain pointer for the lists; the Release
 * methods find that pointer again and pass ownership on. Objects still in a store die with the
 * program, so a list entry must not be used after that.
 */
#include "KivScheduleProgram.h"

#include <algorithm>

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
    // The vector holds owning pointers, not objects, so the address given out stays good when the
    // store grows.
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

template <class T>
std::unique_ptr<T> CKivScheduleProgram::ReleaseFrom(std::vector<std::unique_ptr<T>>& store, T* made)
{
    // Matched by address; a pointer that was never made here, or was already released, finds
    // nothing.
    const auto it = std::find_if(store.begin(), store.end(), [made](const auto& owned) { return owned.get() == made; });
    if (it == store.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the object.
    std::unique_ptr<T> released = std::move(*it);
    store.erase(it);
    return released;
}

std::unique_ptr<CKivFrameSchedule> CKivScheduleProgram::ReleaseFrameSchedule(CKivFrameSchedule* made)
{
    return ReleaseFrom(m_madeFrameSchedules, made);
}

std::unique_ptr<CKivScheduleContent> CKivScheduleProgram::ReleaseContent(CKivScheduleContent* made)
{
    return ReleaseFrom(m_madeContents, made);
}

std::unique_ptr<CKivHWControl> CKivScheduleProgram::ReleaseHWControl(CKivHWControl* made)
{
    return ReleaseFrom(m_madeHWControls, made);
}

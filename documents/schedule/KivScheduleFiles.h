#pragma once
// The files that go with a schedule program, in the one order every publish
// and export uses: the .sch, then block by block each playlist entry (or the
// frame's own content of a block without a playlist). A program of more
// than 24 blocks and input-source blocks together goes as its .sch alone.
#include <cstdint>
#include <vector>
#include <QString>

class CKivContentSender;
class CKivScheduleContent;
class CKivScheduleProgram;

constexpr int kMaxBlocksWithFiles = 24;

// Time blocks and input-source blocks together.
int BlockCount(const CKivScheduleProgram& program);

struct KivScheduleEntry {
    const CKivScheduleContent* content;
    bool own; // the frame's own content of a block without a playlist
};
// The entries whose files go with the program; none beyond 24 blocks.
std::vector<KivScheduleEntry> ScheduleEntries(const CKivScheduleProgram& program);

// The text after the last '/'.
QString FileNameOf(const QString& path);
// A content document (.lfd, any letter case).
bool IsContentFile(const QString& path);

// Counts (send false: count and size grow) or sends through sender the .sch
// at schedulePath and every file the program plays: a media file into
// "Contents/<FileID>", a content of our player type by its own publish, a
// content of another type not at all. The .sch goes into
// "Schedules/<program id>"; a refused .sch fails, a refused media file is
// left out. 1 done; 0 failed (a missing file sets error code 101).
int WalkScheduleFiles(const CKivScheduleProgram& program, const QString& schedulePath, CKivContentSender& sender,
                      int& count, std::int64_t& size, bool send);

#pragma once
// Every PNG skin the program uses, one row per skin id. A row gives the size
// of one frame, the number of frames stacked vertically and the art that
// draws it. Caps, middles and other pieces are cut from a larger drawing of
// the whole control (the sample), so the parts of one control always match.
//
// A new skin is a new row in MakeTable() (SkinTable.cpp), with an art function
// from SkinArt when none of the existing ones fits; the build then draws it
// and embeds it as ":/PNG/<id>.png".
#include <vector>
#include <QImage>
#include <QPoint>
#include <QSize>
#include "tools/skingen/SkinArt.h"

struct SkinRow {
    int id;
    QSize frame;      // size of one frame
    int frames;       // frames stacked vertically; frame i draws state + i
    SkinArtFn art;
    int state;
    QSize sample;     // the whole control drawn before cutting; the frame size when empty
    QPoint cut;       // where the frame is cut from the sample
};

const std::vector<SkinRow>& SkinTable();

// The row's image: its frames stacked vertically, transparent where the art
// leaves it untouched.
QImage DrawSkin(const SkinRow& row);
